# torvelin for zsh: source this file from ~/.zshrc.
#
# The function runs the program and then does in this shell what the program hands over: it
# changes into the directory and runs the command (the game, or the program itself once more
# after a changed configuration). The program writes both as data into a private file that the
# function makes; nothing of it is ever evaluated as shell code. The file is read through a
# descriptor opened as soon as it is made, so a file put in its place later is never read, and
# only the game's commands and the program's own restart are run.

torvelin() {
  emulate -L zsh
  setopt local_traps
  local program=torvelin tmp=/tmp handover fd ran exit_status record dir kind tail
  local -a arguments words mode
  arguments=("$@")
  # TMPDIR only where nobody else can take the file away: a directory of the user's or root's,
  # closed to others or sticky.
  if [[ -n ${TMPDIR-} ]]; then
    mode=(${(z)"$(stat -L -c '%u %A' -- "$TMPDIR" 2>/dev/null)"})
    if [[ (${mode[1]} == 0 || ${mode[1]} == $EUID) &&
      (${mode[2]} == d????-??-? || ${mode[2]} == d????????[tT]) ]]; then
      tmp=$TMPDIR
    fi
  fi
  # Ctrl-C ends the program by its signal, which would end this function too and leave the file
  # behind; the trap keeps the function going to its end.
  trap 'rm -f -- "$handover"' INT
  while :; do
    handover=
    if ! handover=$(mktemp "$tmp/torvelin.XXXXXXXXXX") || ! exec {fd}<"$handover"; then
      rm -f -- "$handover"
      return 1
    fi
    ran=$(whence -p -- "$program")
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
    } <&$fd
    exec {fd}<&-
    rm -f -- "$handover"
    dir=$(printf '%bx' "$dir")
    dir=${dir%x}
    kind=$(printf '%b' "$kind")
    case $kind in
      restart)
        # The program itself, with at most the five characters of its command tail that the
        # restart hands on (counted as UTF-8 characters: the shell's own count may be bytes).
        tail=$(print -rn -- ${(j: :)words[2,-1]} | LC_ALL=C tr -d '\200-\277' | wc -c)
        [[ ${words[1]} == /* && ${words[1]} -ef $ran && $tail -le 5 ]] || kind=refused
        ;;
      run)
        [[ ${words[1]} == (DOOM2|SERSETUP|IPXSETUP) && (${#words} == 1 ||
          (${#words} == 2 && ${words[2]} =~ '^@[A-Za-z0-9_-]{1,8}(\.[A-Za-z0-9_-]{1,3})?$')) ]] ||
          kind=refused
        ;;
      '') ((${#words} == 0)) || kind=refused ;;
      *) kind=refused ;;
    esac
    if [[ $kind == refused ]]; then
      print -ru2 -- "torvelin: Die Übergabe nennt keinen Befehl des Spiels; nichts wird ausgeführt."
      return 1
    fi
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
