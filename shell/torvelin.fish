# torvelin for fish: source this file from ~/.config/fish/config.fish, or copy it into
# ~/.config/fish/functions/.
#
# The function runs the program and then does in this shell what the program hands over: it
# changes into the directory and runs the command (the game, or the program itself once more
# after a changed configuration). The program writes both as data into a private file that the
# function makes; nothing of it is ever evaluated as shell code. The file is read through a
# descriptor opened as soon as it is made, so a file put in its place later is never read, and
# only the game's commands and the program's own restart are run.

function torvelin --description 'Start torvelin, then change directory and run what it hands over'
    set -l program torvelin
    set -l arguments $argv
    set -l tmp /tmp
    # TMPDIR only where nobody else can take the file away: a directory of the user's or root's,
    # closed to others or sticky.
    if set -q TMPDIR[1]; and test -n "$TMPDIR"
        set -l mode (string split ' ' -- (stat -L -c '%u %A' -- $TMPDIR 2>/dev/null))
        if contains -- "$mode[1]" 0 (id -u)
            and string match -qr -- '^d(....-..-.|........[tT])$' "$mode[2]"
            set tmp $TMPDIR
        end
    end
    while true
        set -l ran (command -s -- $program)
        set -l handover (mktemp $tmp/torvelin.XXXXXXXXXX); or return 1
        # Ctrl-C ends the program by its signal, and fish then cancels this function at once;
        # the file still goes when the command line has ended.
        function __torvelin_remove_handover --on-event fish_postexec -V handover
            rm -f -- $handover
            functions -e __torvelin_remove_handover
        end
        set -l exit_status
        set -l records
        # The block's redirection opens the file before the program runs. fish's read does not
        # take a descriptor of a block, so cat passes the records on.
        begin
            TORVELIN_HANDOVER=$handover command $program $arguments
            set exit_status $status
            command cat <&3 | while read -l record
                # One element per record, a line feed in it included.
                set -a records (printf '%b' $record | string collect --no-trim-newlines --allow-empty)
            end
        end 3<$handover
        rm -f -- $handover
        functions -e __torvelin_remove_handover
        set -l kind "$records[2]"
        switch $kind
            case restart
                # The program itself, with at most the five characters of its command tail that
                # the restart hands on.
                set -l tail (string join ' ' -- $records[4..-1])
                test (count $records) -ge 3; and string match -q -- '/*' $records[3]
                and test "$records[3]" -ef "$ran"
                and test (string length -- "$tail") -le 5; or set kind refused
            case run
                contains -- "$records[3]" DOOM2 SERSETUP IPXSETUP
                and begin
                    test (count $records) = 3
                    or begin
                        test (count $records) = 4
                        and string match -qr -- '^@[A-Za-z0-9_-]{1,8}(\.[A-Za-z0-9_-]{1,3})?\z' $records[4]
                    end
                end
                or set kind refused
            case ''
                test (count $records) -le 2; or set kind refused
            case '*'
                set kind refused
        end
        if test "$kind" = refused
            printf '%s\n' "torvelin: Die Übergabe nennt keinen Befehl des Spiels; nichts wird ausgeführt." >&2
            return 1
        end
        if test -n "$records[1]"
            # builtin: a cd function of the user's (a directory jumper) must not take this one.
            builtin cd -- $records[1]; or return 1
        end
        switch $kind
            case restart
                set program $records[3]
                set arguments $records[4..-1]
            case run
                $records[3..-1]
                return
            case '*'
                return $exit_status
        end
    end
end
