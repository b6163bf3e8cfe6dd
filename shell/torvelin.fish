# torvelin for fish: source this file from ~/.config/fish/config.fish, or copy it into
# ~/.config/fish/functions/.
#
# The function runs the program and then does in this shell what the program hands over: it
# changes into the directory and runs the command (the game, or the program itself once more
# after a changed configuration). The program writes both as data into a private file that the
# function makes; nothing of it is ever evaluated as shell code.

function torvelin --description 'Start torvelin, then change directory and run what it hands over'
    set -l program torvelin
    set -l arguments $argv
    set -l tmp /tmp
    set -q TMPDIR; and set tmp $TMPDIR
    while true
        set -l handover (mktemp $tmp/torvelin.XXXXXXXXXX); or return 1
        TORVELIN_HANDOVER=$handover command $program $arguments
        set -l exit_status $status
        set -l records
        while read -l record
            # One element per record, a line feed in it included.
            set -a records (printf '%b' $record | string collect --no-trim-newlines --allow-empty)
        end <$handover
        rm -f -- $handover
        if test -n "$records[1]"
            # builtin: a cd function of the user's (a directory jumper) must not take this one.
            builtin cd -- $records[1]; or return 1
        end
        switch "$records[2]"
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
