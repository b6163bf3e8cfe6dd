# torvelin for bash: source this file from ~/.bashrc.
#
# The function runs the program and then does in this shell what the program hands over: it
# changes into the directory and runs the command (the game, or the program itself once more
# after a changed configuration). The program writes both as data into a private file that the
# function makes; nothing of it is ever evaluated as shell code. The file is read through a
# descriptor opened as soon as it is made, so a file put in its place later is never read, and
# only the game's commands and the program's own restart are run.

torvelin() {
  local program=torvelin tmp=/tmp ran status dir kind tail
  local -a arguments=("$@") words mode
  # TMPDIR only where nobody else can take the file away: a directory of the user's or root's,
  # closed to others or sticky.
  if [[ -n ${TMPDIR-} ]]; then
    mode=($(stat -L -c '%u %A' -- "$TMPDIR" 2>/dev/null))
    if [[ (${mode[0]} == 0 || ${mode[0]} == "$EUID") &&
      (${mode[1]} == d????-??-? || ${mode[1]} == d????????[tT]) ]]; then
      tmp=$TMPDIR
    fi
  fi
  while :; do
    _torvelin_hand_over || return
    dir=$(printf '%bx' "$dir")
    dir=${dir%x}
    kind=$(printf '%b' "$kind")
    case $kind in
      restart)
        # The program itself, with at most the five characters of its command tail that the
        # restart hands on (counted as UTF-8 characters: the shell's own count may be bytes).
        printf -v tail '%s ' "${words[@]:1}"
        tail=$(printf '%s' "${tail% }" | LC_ALL=C tr -d '\200-\277' | wc -c)
        [[ ${words[0]} == /* && ${words[0]} -ef $ran && $tail -le 5 ]] || kind=refused
        ;;
      run)
        [[ ${words[0]} == @(DOOM2|SERSETUP|IPXSETUP) && (${#words[@]} == 1 ||
          (${#words[@]} == 2 && ${words[1]} =~ ^@[A-Za-z0-9_-]{1,8}(\.[A-Za-z0-9_-]{1,3})?$)) ]] ||
          kind=refused
        ;;
      '') ((${#words[@]} == 0)) || kind=refused ;;
      *) kind=refused ;;
    esac
    if [[ $kind == refused ]]; then
      printf '%s\n' "torvelin: Die Übergabe nennt keinen Befehl des Spiels; nichts wird ausgeführt." >&2
      return 1
    fi
    if [[ -n $dir ]]; then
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

# One run of the program through torvelin's hand-over file: sets ran (the program found on
# PATH), status, dir, kind and words of torvelin. A function of its own, since bash breaks off
# a loop around a program that Ctrl-C ends, trap or not, and the file would stay behind.
_torvelin_hand_over() {
  local handover= fd record saved_int
  saved_int=$(trap -p INT)
  trap 'rm -f -- "$handover"' INT
  if ! handover=$(mktemp "$tmp/torvelin.XXXXXXXXXX") || ! exec {fd}<"$handover"; then
    rm -f -- "$handover"
    trap - INT
    eval "$saved_int"
    return 1
  fi
  ran=$(type -P -- "$program")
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
  } <&"$fd"
  exec {fd}<&-
  rm -f -- "$handover"
  trap - INT
  eval "$saved_int"
}
