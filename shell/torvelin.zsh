# torvelin for zsh: source this file from ~/.zshrc.
#
# The function runs the program and then does in this shell what the program hands over: it
# changes into the directory and runs the command (the game, or the program itself once more
# after a changed configuration). The program writes both as data into a private file that the
# function makes; nothing of it is ever evaluated as shell code.

torvelin() {
  emulate -L zsh
  local program=torvelin handover exit_status record dir kind
  local -a arguments words
  arguments=("$@")
  while :; do
    handover=$(mktemp "${TMPDIR:-/tmp}/torvelin.XXXXXXXXXX") || return
    TORVELIN_HANDOVER=$handover command "$program" "${arguments[@]}"
    exit_status=$?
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
    if [[ -n $dir ]]; then
      # builtin: a cd function of the user's (a directory jumper) must not take this one.
      builtin cd -- "$dir" || return
    fi
    case $kind in
      restart)
        program=${words[1]}
        arguments=("${(@)words[2,-1]}")
        ;;
      run) "${words[@]}"; return ;;
      *) return $exit_status ;;
    esac
  done
}
