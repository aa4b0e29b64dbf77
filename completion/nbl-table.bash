# bash completion for nbl-table                            -*- shell-script -*-
#
# Installed as share/bash-completion/completions/nbl-table, where
# bash-completion loads it the first time nbl-table is completed.

_nbl_table()
{
    local cur prev words cword split
    _init_completion -s || return

    # Every option of nbl-table --help. The options that take a value are
    # listed in the case below and in _nbl_table_takes_value.
    local options='--diameter --weight --plate --quality --elongation --obliquity
        --windscreen --windscreen-mult --hood --cap --cap-model --decap
        --shatter-mult --shatter-normal --intact-mult --edge-drop --edge-mult
        --user-nbl --velocity --soft-cap --notched-cap --intact-cap
        --edge-effect --muzzle-velocity --form-factor --range --target-angle
        --belt-inclination --deck-slope --belt --deck --fit-range
        --fit-elevation --fit-time --fit-fall --drag --atmosphere --armour
        --impacts --units --trajectory --immune-zone --format --columns
        --list-columns --solve --keep-going --max-rows --jobs --help --version'

    case $prev in
        --format)
            COMPREPLY=($(compgen -W 'csv text jsonl' -- "$cur"))
            return
            ;;
        --units)
            COMPREPLY=($(compgen -W 'imperial metric' -- "$cur"))
            return
            ;;
        --cap-model | --cap-type)
            # --cap-type, the former name of --cap-model, is the same option.
            COMPREPLY=($(compgen -W '1 2' -- "$cur"))
            return
            ;;
        --solve)
            COMPREPLY=($(compgen -W 'plate' -- "$cur"))
            return
            ;;
        --drag)
            COMPREPLY=($(compgen -W 'KD1 KD2 KD6 KD7 KD8 1938 1940 best' -- "$cur"))
            return
            ;;
        --atmosphere)
            COMPREPLY=($(compgen -W 'US British ICAO' -- "$cur"))
            return
            ;;
        --armour)
            COMPREPLY=($(compgen -W 'belt deck' -- "$cur"))
            return
            ;;
        --impacts)
            # A CSV file of impacts, or - for standard input.
            _filedir
            [[ $cur == - || -z $cur ]] && COMPREPLY+=(-)
            return
            ;;
        --columns)
            # Column names, a,b,c: the last one is completed, after those
            # before it, from the names nbl-table --list-columns gives in
            # either unit system (either name of a column is taken).
            local before=''
            [[ $cur == *,* ]] && before=${cur%,*},
            local names='' line units program=${words[0]/#\~/$HOME}
            for units in imperial metric; do
                while IFS= read -r line; do
                    names+=" ${line%%,*}"
                done < <("$program" --list-columns --format csv --units $units 2>/dev/null | tail -n +2)
            done
            # A column named already is not offered again.
            local name candidates=() chosen=",$before"
            for name in $(printf '%s\n' $names | sort -u); do
                [[ $chosen == *",$name,"* ]] || candidates+=("$before$name")
            done
            COMPREPLY=($(compgen -W '${candidates[*]}' -- "$cur"))
            # Another name may follow a comma.
            compopt -o nospace 2>/dev/null
            return
            ;;
        --diameter | --weight | --plate | --quality | --elongation | \
            --obliquity | --windscreen | --windscreen-mult | --hood | --cap | \
            --decap | --shatter-mult | --shatter-normal | --intact-mult | \
            --edge-drop | --edge-mult | --user-nbl | --velocity | --max-rows | --jobs | \
            --muzzle-velocity | --form-factor | --range | --target-angle | \
            --belt-inclination | --deck-slope | --belt | --deck | --fit-range | \
            --fit-elevation | --fit-time | --fit-fall)
            # A number, a list a,b,c or a range start:stop:step: nothing to
            # offer.
            return
            ;;
    esac
    # --name=value with a name that takes no value: nothing to offer.
    $split && return

    if [[ $cur == -* || -z $cur ]]; then
        # An option may be given once: leave out the ones already on the line.
        local given=' ' word
        for word in "${words[@]:1:cword-1}"; do
            [[ $word == --* ]] && given+="${word%%=*} "
        done
        local option candidates=()
        for option in $options; do
            [[ $given == *" $option "* ]] || candidates+=("$option")
        done
        COMPREPLY=($(compgen -W '${candidates[*]}' -- "$cur"))
    fi
} &&
    complete -F _nbl_table nbl-table

# ex: filetype=sh
