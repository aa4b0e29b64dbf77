# bash completion for nbl                                  -*- shell-script -*-
#
# Installed as share/bash-completion/completions/nbl, where bash-completion
# loads it the first time nbl is completed.

_nbl()
{
    local cur prev words cword
    _init_completion || return

    # nbl --help lists them: nbl takes one of them, or nothing (the
    # dialogue), and no file.
    ((cword == 1)) || return
    COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
} &&
    complete -F _nbl nbl

# ex: filetype=sh
