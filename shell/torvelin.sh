# torvelin for POSIX shells (dash and the like): source this file from the file named by ENV,
# or from ~/.profile for a login shell.
#
# The function runs the program and then does in this shell what the program hands over: it
# changes into the directory and runs the command (the game, or the program itself once more
# after a changed configuration). The program writes both as data into a private file that the
# function makes; nothing of it is ever evaluated as shell code. The file is read through
# descriptor 3, opened as soon as it is made, so a file put in its place later is never read,
# and only the game's commands and the program's own restart are run. The shell has no local
# variables and no arrays: the names start with _torvelin_, the words become the positional
# parameters.

torvelin() {
  _torvelin_program=torvelin
  _torvelin_tmp=/tmp
  # TMPDIR only where nobody else can take the file away: a directory of the user's or root's,
  # closed to others or sticky.
  if [ -n "${TMPDIR-}" ]; then
    _torvelin_mode=$(stat -L -c '%u %A' -- "$TMPDIR" 2>/dev/null)
    case ${_torvelin_mode%% *} in
      0 | "$(id -u)")
        case ${_torvelin_mode#* } in
          d????-??-? | d????????[tT]) _torvelin_tmp=$TMPDIR ;;
        esac
        ;;
    esac
  fi
  while :; do
    _torvelin_handover=
    # Ctrl-C ends the program by its signal, which would end this function too and leave the
    # file behind; the trap keeps the function going to its end. The shell cannot save a trap
    # of the user's own, so INT is back to its default afterwards.
    trap 'rm -f -- "$_torvelin_handover"' INT
    if ! _torvelin_handover=$(mktemp "$_torvelin_tmp/torvelin.XXXXXXXXXX") ||
      ! { exec 3<"$_torvelin_handover"; } 2>/dev/null; then
      rm -f -- "$_torvelin_handover"
      trap - INT
      return 1
    fi
    # The program that runs, found as command finds it (command -v would name this function).
    case $_torvelin_program in
      */*) _torvelin_ran=$_torvelin_program ;;
      *)
        _torvelin_ran=$(
          set -f
          IFS=:
          for _torvelin_dir in $PATH; do
            if [ -f "${_torvelin_dir:-.}/$_torvelin_program" ] &&
              [ -x "${_torvelin_dir:-.}/$_torvelin_program" ]; then
              printf '%s' "${_torvelin_dir:-.}/$_torvelin_program"
              break
            fi
          done
        )
        ;;
    esac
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
    } <&3
    exec 3<&-
    rm -f -- "$_torvelin_handover"
    trap - INT
    _torvelin_dir=$(printf '%bx' "$_torvelin_dir")
    _torvelin_dir=${_torvelin_dir%x}
    _torvelin_kind=$(printf '%b' "$_torvelin_kind")
    case $_torvelin_kind in
      restart)
        # The program itself, with at most the five characters of its command tail that the
        # restart hands on (counted as UTF-8 characters: the shell's own count may be bytes).
        _torvelin_record=6
        [ $# = 0 ] || _torvelin_record=$(
          shift
          IFS=' '
          printf '%s' "$*" | LC_ALL=C tr -d '\200-\277' | wc -c
        )
        [ "$_torvelin_record" -le 5 ] &&
          case $1 in /*) [ "$1" -ef "$_torvelin_ran" ] ;; *) false ;; esac ||
          _torvelin_kind=refused
        ;;
      run)
        case $1 in DOOM2 | SERSETUP | IPXSETUP) ;; *) _torvelin_kind=refused ;; esac
        if [ $# = 2 ]; then
          # @NAME with a plain DOS name: up to eight characters, a dot and up to three.
          _torvelin_record=${2#@}
          case $2 in
            @*) ;;
            *) _torvelin_kind=refused ;;
          esac
          case ${_torvelin_record%.*} in
            "" | ?????????* | *[!A-Za-z0-9_-]*) _torvelin_kind=refused ;;
          esac
          case $_torvelin_record in
            *.*)
              case ${_torvelin_record#*.} in
                "" | ????* | *[!A-Za-z0-9_-]*) _torvelin_kind=refused ;;
              esac
              ;;
          esac
        elif [ $# != 1 ]; then
          _torvelin_kind=refused
        fi
        ;;
      '') [ $# = 0 ] || _torvelin_kind=refused ;;
      *) _torvelin_kind=refused ;;
    esac
    if [ "$_torvelin_kind" = refused ]; then
      printf '%s\n' "torvelin: Die Übergabe nennt keinen Befehl des Spiels; nichts wird ausgeführt." >&2
      return 1
    fi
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
