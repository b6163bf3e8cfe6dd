# torvelin for bash: source this file from ~/.bashrc.
#
# The function runs the program and then does in this shell what the program hands over: it
# changes into the directory and runs the command (the game, or the program itself once more
# after a changed configuration). The program writes both as data into a private file that the
# function makes; nothing of it is ever evaluated as shell code.

torvelin() {
  local program=torvelin handover status record dir kind
  local -a arguments=("$@") words
  while :; do
    handover=$(mktemp "${TMPDIR:-/tmp}/torvelin.XXXXXXXXXX") || return
    TORVELIN_HANDOVER=$handover command "$program" "${arguments[@]}"
    status=$?
    dir= kind= words=()
    {
      IFS= read -r dir
      IFS= read -r kind
      while IFS= read -r record; do
        record=$(printf '%bx' "$record")
        words+=("${record%x}")
      done
    } <"$handover"
    rm -f -- "$handover"
    dir=$(printf '%bx' "$dir")
    dir=${dir%x}
    kind=$(printf '%b' "$kind")
    if [ -n "$dir" ]; then
      # builtin: a cd function of the user's (a directory jumper) must not take this one.
      builtin cd -- "$dir" || return
    fi
    case $kind in
      restart)
        program=${words[0]}
        arguments=("${words[@]:1}")
        ;;
      run) "${words[@]}"; return ;;
      *) return "$status" ;;
    esac
  done
}
