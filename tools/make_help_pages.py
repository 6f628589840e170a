#!/usr/bin/env python3
"""Writes flicplay's manual page and its bash completion from `flicplay --help`.

The option table, the keys and the exit statuses are what --help says, so
the page and the completion can never disagree with the program: the page
adds only what --help has no room for (the marker file, examples), from a
template beside this script.

    make_help_pages.py --flicplay=BIN --template=flicplay.1.in \
        --man=OUT.1 --completion=OUT.bash
"""
import argparse
import os
import re
import subprocess
import sys
import time


class Option:
    def __init__(self, names, value, description):
        self.names = names  # ["-h", "--help"]
        self.value = value  # "none|auto|window|terminal", "FILE", or "" for a flag
        self.description = description

    @property
    def long_name(self):
        return [n for n in self.names if n.startswith("--")][-1]


class Help:
    def __init__(self):
        self.usage = ""  # after "Usage: flicplay "
        self.description = []  # paragraphs, unwrapped
        self.options = []
        self.footer = []  # paragraphs, unwrapped


def paragraphs(lines):
    out, current = [], []
    for line in lines + [""]:
        if line.strip():
            current.append(line.strip())
        elif current:
            out.append(" ".join(current))
            current = []
    return out


OPTION_LINE = re.compile(r"^  (-\S.*?)(?:\s{2,}(\S.*))?$")


def parse_help(text):
    """The --help layout of host/cli/help_layout.cpp: usage, description,
    "Options:" with one entry per option (continuations indented), footer."""
    lines = text.splitlines()
    help_ = Help()
    if not lines or not lines[0].startswith("Usage: flicplay "):
        raise ValueError("--help does not begin with its usage line")
    help_.usage = lines[0][len("Usage: flicplay "):]
    start = lines.index("Options:")
    help_.description = paragraphs(lines[1:start])
    i = start + 1
    while i < len(lines) and lines[i].strip():
        match = OPTION_LINE.match(lines[i])
        if not match:
            raise ValueError("not an option entry: " + lines[i])
        spelled, description = match.group(1), match.group(2) or ""
        i += 1
        while i < len(lines) and lines[i].startswith(" " * 8) and lines[i].strip():
            description += (" " if description else "") + lines[i].strip()
            i += 1
        names, value = [], ""
        for name in spelled.split(", "):
            name, _, value_here = name.partition("=")
            names.append(name)
            value = value_here or value
        help_.options.append(Option(names, value, description))
    help_.footer = paragraphs(lines[i:])
    return help_


# ---- The manual page ----

def roff(text):
    """Text safe in a roff line: backslashes, dashes as minus signs (so that
    options can be copied from the page), no control character at the start."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def option_heading(option):
    names = ", ".join("\\fB" + roff(n) + "\\fR" for n in option.names)
    return names + ("=\\fI" + roff(option.value) + "\\fR" if option.value else "")


def man_options(help_):
    out = []
    for option in help_.options:
        out += [".TP", option_heading(option), roff(option.description)]
    return "\n".join(out)


def man_paragraphs(items):
    return "\n.PP\n".join(roff(p) for p in items)


def footer_parts(help_):
    statuses = [p for p in help_.footer if p.startswith("Exit status")]
    keys = [p for p in help_.footer if not p.startswith("Exit status")]
    return keys, statuses


def man_page(help_, template, version, date):
    keys, statuses = footer_parts(help_)
    fields = {
        "@VERSION@": version,
        "@DATE@": date,
        "@USAGE@": roff(help_.usage),
        "@DESCRIPTION@": man_paragraphs(help_.description),
        "@OPTIONS@": man_options(help_),
        "@KEYS@": man_paragraphs(keys),
        "@EXIT_STATUS@": man_paragraphs(statuses),
    }
    page = template
    for field, value in fields.items():
        page = page.replace(field, value)
    left = re.findall(r"@[A-Z_]+@", page)
    if left:
        raise ValueError("template field left: " + " ".join(left))
    return page


# ---- The bash completion ----

def completion(help_):
    """A completion function for bash. An option's value is completed after
    its '=' from its choices (a|b|c), as a file (FILE) or a folder (DIR);
    the program's FILE, and every word once an option that takes several
    files is given, from the FLIC files (.fli, .flc in any case) and folders."""
    with_value, flags, cases = [], [], []
    for option in help_.options:
        for name in option.names:
            (with_value if option.value else flags).append(name + ("=" if option.value else ""))
        if "|" in option.value:
            kind = "words '" + " ".join(option.value.split("|")) + "'"
        elif option.value == "FILE" or option.value.endswith("FILE"):
            kind = "files"
        elif option.value == "DIR":
            kind = "dirs"
        else:
            kind = "none"
        if option.value:
            cases.append("        %s) _flicplay_value %s ;;" % (option.long_name, kind))
    many_files = [o.long_name for o in help_.options if o.long_name in ("--each", "--info")]
    return COMPLETION_TEMPLATE % {
        "options": " ".join(with_value + flags),
        "cases": "\n".join(cases),
        "many": "|".join(many_files) if many_files else "--never-declared",
    }


COMPLETION_TEMPLATE = r"""# bash completion for flicplay, made from `flicplay --help` at build time.

# Sets COMPREPLY to the FLIC files (.fli, .flc in any case) and folders
# that begin with $1. Before "--" ($2 empty) a name that begins with a dash
# would be taken for an option, so it is not offered there.
_flicplay_flic_files() {
    local entry
    COMPREPLY=()
    while IFS= read -r entry; do
        [[ -z $2 && $entry == -* ]] && continue
        if [[ -d $entry || $entry == *.[fF][lL][iIcC] ]]; then
            COMPREPLY+=("$entry")
        fi
    done < <(compgen -f -- "$1")
    compopt -o filenames 2>/dev/null
}

# Completes the value $cur of an option: "words LIST", "files", "dirs" or
# "none".
_flicplay_value() {
    case $1 in
    words) mapfile -t COMPREPLY < <(compgen -W "$2" -- "$cur") ;;
    files) mapfile -t COMPREPLY < <(compgen -f -- "$cur"); compopt -o filenames 2>/dev/null ;;
    dirs) mapfile -t COMPREPLY < <(compgen -d -- "$cur"); compopt -o filenames 2>/dev/null ;;
    *) COMPREPLY=() ;;
    esac
}

_flicplay() {
    local cur=${COMP_WORDS[COMP_CWORD]} option="" prefix="" i
    # bash splits "--display=win" at the '=' (COMP_WORDBREAKS): the option
    # is then the word before the '='.
    if [[ $cur == "=" ]]; then
        option=${COMP_WORDS[COMP_CWORD-1]}
        cur=""
    elif ((COMP_CWORD >= 2)) && [[ ${COMP_WORDS[COMP_CWORD-1]} == "=" ]]; then
        option=${COMP_WORDS[COMP_CWORD-2]}
    elif [[ $cur == --*=* ]]; then
        # Without '=' in COMP_WORDBREAKS the word is the option and its
        # value together, and so must be what replaces it.
        option=${cur%%%%=*}
        cur=${cur#*=}
        prefix="$option="
    fi
    if [[ -n $option ]]; then
        case $option in
%(cases)s
        *) COMPREPLY=() ;;
        esac
        ((${#COMPREPLY[@]})) && COMPREPLY=("${COMPREPLY[@]/#/$prefix}")
        return
    fi
    # Before "--", a word that begins with a dash is an option.
    local after_dashes="" many="" positionals=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
        --) after_dashes=1 ;;
        %(many)s) many=1 ;;
        =) ((i++)) ;;
        -?*) ;;
        *) ((positionals++)) ;;
        esac
    done
    if [[ -z $after_dashes && $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "%(options)s" -- "$cur")
        [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
        return
    fi
    # FILE, then COUNT and the program's other words; every word a file
    # when several files are played or described.
    if [[ -n $many ]] || ((positionals == 0)); then
        _flicplay_flic_files "$cur" "$after_dashes"
    else
        COMPREPLY=()
    fi
}
complete -F _flicplay flicplay
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--flicplay", required=True)
    parser.add_argument("--template", required=True)
    parser.add_argument("--man", required=True)
    parser.add_argument("--completion", required=True)
    args = parser.parse_args()
    help_text = subprocess.run([args.flicplay, "--help"], check=True, capture_output=True, text=True).stdout
    version = subprocess.run([args.flicplay, "--version"], check=True, capture_output=True, text=True).stdout
    help_ = parse_help(help_text)
    with open(args.template, encoding="utf-8") as f:
        template = f.read()
    # The page's date: the build's (SOURCE_DATE_EPOCH, for a build that
    # repeats exactly), else today.
    when = int(os.environ.get("SOURCE_DATE_EPOCH", time.time()))
    date = time.strftime("%Y-%m-%d", time.gmtime(when))
    page = man_page(help_, template, version.split()[-1], date)
    with open(args.man, "w", encoding="utf-8") as f:
        f.write(page)
    with open(args.completion, "w", encoding="utf-8") as f:
        f.write(completion(help_))
    return 0


if __name__ == "__main__":
    sys.exit(main())
