# torvelin for POSIX shells (dash and the like): source this file from the file named by ENV,
# or from ~/.profile for a login shell.
#
# The function runs the program and then does in this shell what the program hands over: it
# changes into the directory and runs the command (the game, or the program itself once more
# after a changed configuration). The program writes both as data into a private file that the
# function makes; nothing of it is ever evaluated as shell code. The shell has no local
# variables and no arrays: the names start with _torvelin_, the words become the positional
# parameters.

torvelin() {
  _torvelin_program=torvelin
  while :; do
    _torvelin_handover=$(mktemp "${TMPDIR:-/tmp}/torvelin.XXXXXXXXXX") || return
    TORVELIN_HANDOVER=$_torvelin_handover command "$_torvelin_program" "$@"
    _torvelin_status=$?
    _torvelin_dir= _torvelin_kind=
    {
      IFS= read -r _torvelin_dir
      IFS= read -r _torvelin_kind
      set --
      while IFS= read -r _torvelin_record; do
        _torvelin_record=$(printf '%bx' "$_torvelin_record")
        set -- "$@" "${_torvelin_record%x}"
      done
    } <"$_torvelin_handover"
    rm -f -- "$_torvelin_handover"
    _torvelin_dir=$(printf '%bx' "$_torvelin_dir")
    _torvelin_dir=${_torvelin_dir%x}
    _torvelin_kind=$(printf '%b' "$_torvelin_kind")
    if [ -n "$_torvelin_dir" ]; then
      # command: a cd function of the user's (a directory jumper) must not take this one.
      command cd -- "$_torvelin_dir" || return
    fi
    case $_torvelin_kind in
      restart)
        _torvelin_program=$1
        shift
        ;;
      run) "$@"; return ;;
      *) return "$_torvelin_status" ;;
    esac
  done
}
