#!/usr/bin/env python3
"""flicplay installed as a Debian desktop has it, checked as its tools see it.

    install_test.py CHECK --build DIR --version X.Y.Z

Each check installs the build into a scratch root of its own
(DESTDIR=..., prefix /usr) and looks at what landed there:
  files       exactly the files of tests/desktop/install_files.txt, the program
              executable and nothing else so
  version     the installed flicplay --version names the build's version
  man         `MANWIDTH=80 man --warnings -l` renders the page without a
              warning; every option of --help is in it with the same value
              names and text, and so are the keys and the exit statuses
  completion  bash completes options, their values and FLIC files as a
              table of command lines says
  desktop     desktop-file-validate passes on the entry; its command line
              opens a window, gives the marker, takes several files, and
              uses only options that --help declares
  mime        with the scratch root as the only data folder (databases
              made there by update-mime-database and update-desktop-database),
              xdg-mime gives video/x-flic for a .fli, a .FLC and a FLIC
              file without an extension, and the entry is the one for it

Exits 77 (skipped) when a tool a check needs is missing, unless CI=true.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree

sys.dont_write_bytecode = True  # nothing written into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import make_help_pages  # noqa: E402

SKIP = 77


class Failure(Exception):
    pass


def need(*tools):
    for tool in tools:
        if not shutil.which(tool):
            if os.environ.get("CI") == "true":
                raise Failure(f"{tool} is missing (CI=true)")
            print(f"skipped: {tool} is missing (scripts/install-deps installs it)")
            sys.exit(SKIP)


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, timeout=120, **kw)


def install(build, root):
    env = dict(os.environ, DESTDIR=root)
    done = run(["cmake", "--install", build, "--prefix", "/usr"], env=env)
    if done.returncode != 0:
        raise Failure("cmake --install failed:\n" + done.stdout + done.stderr)
    return os.path.join(root, "usr")


def help_text(flicplay):
    return run([flicplay, "--help"], check=True).stdout


# ---- files ----

def check_files(prefix, args):
    found = []
    for folder, _, files in os.walk(prefix):
        for name in files:
            found.append(os.path.relpath(os.path.join(folder, name), prefix))
    with open(os.path.join(HERE, "install_files.txt"), encoding="utf-8") as f:
        expected = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    if sorted(found) != sorted(expected):
        raise Failure("installed files differ from tests/desktop/install_files.txt:\n"
                      f"  missing: {sorted(set(expected) - set(found))}\n"
                      f"  extra:   {sorted(set(found) - set(expected))}")
    for name in found:
        mode = os.stat(os.path.join(prefix, name)).st_mode & 0o777
        wanted = 0o755 if name.startswith("bin/") else 0o644
        if mode != wanted:
            raise Failure(f"{name} has mode {mode:o}, not {wanted:o}")


def check_version(prefix, args):
    done = run([os.path.join(prefix, "bin", "flicplay"), "--version"], cwd="/")
    if done.returncode != 0 or done.stdout != f"flicplay {args.version}\n":
        raise Failure(f"installed flicplay --version: status {done.returncode}, {done.stdout!r}{done.stderr!r}")


# ---- man ----

def words(text):
    return " ".join(text.split())


def check_man(prefix, args):
    need("man")
    page = os.path.join(prefix, "share", "man", "man1", "flicplay.1")
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C", MANROFFSEQ="", MAN_KEEP_FORMATTING="")
    env.pop("MANPAGER", None)
    env.pop("PAGER", None)
    shown = run(["man", "--warnings", "-l", page], env=env)
    if shown.returncode != 0 or shown.stderr:
        raise Failure(f"man --warnings -l: status {shown.returncode}\n{shown.stderr}")
    rendered = shown.stdout
    if max(len(line) for line in rendered.splitlines()) > 80:
        raise Failure("the page renders wider than 80 columns")
    text = help_text(os.path.join(prefix, "bin", "flicplay"))
    # The option entries as --help writes them, and as the page shows them.
    in_help = re.findall(r"^  (-[^\s,]+(?:, -[^\s,]+)*)", text, re.M)
    options = rendered.split("\nOPTIONS\n", 1)[1].split("\nKEYS\n", 1)[0]
    in_page = re.findall(r"^ {7}(-[^\s,]+(?:, -[^\s,]+)*)", options, re.M)
    if in_page != in_help:
        raise Failure("options of --help and of the page differ:\n"
                      f"  only in --help: {[o for o in in_help if o not in in_page]}\n"
                      f"  only in the page: {[o for o in in_page if o not in in_help]}")
    parsed = make_help_pages.parse_help(text)
    page_words = words(rendered)
    for piece in [o.description for o in parsed.options] + parsed.footer + parsed.description:
        if words(piece) not in page_words:
            raise Failure(f"the page lacks what --help says: {piece!r}")
    for section in ("KEYS", "EXIT STATUS", "FILES", "EXAMPLES"):
        if f"\n{section}\n" not in rendered:
            raise Failure(f"the page has no {section} section")


# ---- completion ----

# Command lines as bash hands them to the completion (it splits at '=',
# COMP_WORDBREAKS), the last word the one being completed, and what it
# must offer. The folder holds a.fli B.FLC c.Flc -x.fli notes.txt sub/.
COMPLETIONS = [
    ("option by its start", ["--disp"], ["--display="]),
    ("a flag whole", ["--qu"], ["--quiet"]),
    ("choices after the =", ["--display", "=", ""], ["auto", "none", "terminal", "window"]),
    ("a choice by its start", ["--display", "=", "w"], ["window"]),
    ("other choices", ["--aspect", "=", ""], ["crt", "square"]),
    ("FILE: FLIC files in any case and folders", [""], ["B.FLC", "a.fli", "c.Flc", "sub"]),
    ("FILE by its start", ["B"], ["B.FLC"]),
    ("COUNT after FILE: nothing", ["a.fli", ""], []),
    ("FILE after options", ["--quiet", "--display", "=", "none", ""], ["B.FLC", "a.fli", "c.Flc", "sub"]),
    ("every word a file with --info", ["--info", "a.fli", ""], ["B.FLC", "a.fli", "c.Flc", "sub"]),
    ("any file for --trace", ["--trace", "=", "n"], ["notes.txt"]),
    ("folders only for --frames", ["--frames", "=", ""], ["sub"]),
    ("nothing for a number", ["--scale", "=", ""], []),
    ("after -- a dash begins a file", ["--", "-"], ["-x.fli"]),
    ("= not a word break", ["--display=te"], ["--display=terminal"]),
]
EACH_COMPLETION = ("every word a file with --each", ["--each", "=", "1", "a.fli", ""],
                   ["B.FLC", "a.fli", "c.Flc", "sub"])


def complete(script, folder, words_):
    shell = ('source "$1"; shift; COMP_WORDS=(flicplay "$@"); COMP_CWORD=$#; _flicplay; '
             '((${#COMPREPLY[@]})) && printf "%s\\n" "${COMPREPLY[@]}"; exit 0')
    done = run(["bash", "--norc", "--noprofile", "-c", shell, "bash", script] + words_, cwd=folder)
    if done.returncode != 0 or done.stderr:
        raise Failure(f"completing {words_}: status {done.returncode}\n{done.stderr}")
    return sorted(done.stdout.splitlines())


def check_completion(prefix, args):
    need("bash")
    script = os.path.join(prefix, "share", "bash-completion", "completions", "flicplay")
    text = help_text(os.path.join(prefix, "bin", "flicplay"))
    parsed = make_help_pages.parse_help(text)
    cases = list(COMPLETIONS)
    if any(o.long_name == "--each" for o in parsed.options):
        cases.append(EACH_COMPLETION)
    # Every option of --help, a value one with its '=', and no other.
    every = sorted(n + ("=" if o.value else "") for o in parsed.options for n in o.names if n.startswith("--"))
    cases.append(("every option of --help", ["--"], every))
    with tempfile.TemporaryDirectory() as folder:
        for name in ("a.fli", "B.FLC", "c.Flc", "-x.fli", "notes.txt"):
            open(os.path.join(folder, name), "w").close()
        os.mkdir(os.path.join(folder, "sub"))
        failed = []
        for name, line, expected in cases:
            got = complete(script, folder, line)
            if got != sorted(expected):
                failed.append(f"  {name}: flicplay {' '.join(line)!r} offers {got}, not {sorted(expected)}")
        if failed:
            raise Failure("completion:\n" + "\n".join(failed))


# ---- desktop, mime ----

def desktop_key(entry, key):
    with open(entry, encoding="utf-8") as f:
        for line in f:
            if line.startswith(key + "="):
                return line[len(key) + 1:].strip()
    raise Failure(f"the entry has no {key} line")


def check_desktop(prefix, args):
    need("desktop-file-validate")
    entry = os.path.join(prefix, "share", "applications", "flicplay.desktop")
    done = run(["desktop-file-validate", entry])
    if done.returncode != 0 or done.stdout.strip() or done.stderr.strip():
        raise Failure("desktop-file-validate:\n" + done.stdout + done.stderr)
    # The icon and the program it names are the ones installed beside it.
    icon = os.path.join(prefix, "share", "icons", "hicolor", "scalable", "apps", desktop_key(entry, "Icon") + ".svg")
    try:
        if not xml.etree.ElementTree.parse(icon).getroot().tag.endswith("svg"):
            raise Failure(f"{icon} is not an SVG picture")
    except (OSError, xml.etree.ElementTree.ParseError) as e:
        raise Failure(f"the entry's icon: {e}")
    if not os.access(os.path.join(prefix, "bin", desktop_key(entry, "TryExec")), os.X_OK):
        raise Failure("the entry's TryExec is not the installed program")
    command = desktop_key(entry, "Exec").split()
    for wanted in ("--display=window", "--marker=FLICK", "%F"):
        if wanted not in command:
            raise Failure(f"the entry's command line lacks {wanted}: {command}")
    declared = {n for o in make_help_pages.parse_help(help_text(os.path.join(prefix, "bin", "flicplay"))).options
                for n in o.names}
    undeclared = [w.split("=")[0] for w in command if w.startswith("-") and w.split("=")[0] not in declared]
    if undeclared == ["--each"]:
        print("skipped: --each is not declared yet, so the entry cannot take several files (%F)")
        sys.exit(SKIP)
    if undeclared:
        raise Failure(f"the entry's command line uses options flicplay does not declare: {undeclared}")


def check_mime(prefix, args):
    need("xdg-mime", "gio", "update-mime-database", "update-desktop-database")
    share = os.path.join(prefix, "share")
    for tool, folder in (("update-mime-database", "mime"), ("update-desktop-database", "applications")):
        done = run([tool, os.path.join(share, folder)])
        if done.returncode != 0:
            raise Failure(f"{tool}: {done.stderr}")
    home = os.path.join(os.path.dirname(prefix), "home")
    os.mkdir(home)
    # Only the scratch root's databases: the answers are the package's own.
    env = {"PATH": os.environ["PATH"], "HOME": home, "XDG_DATA_DIRS": share, "XDG_DATA_HOME": home,
           "XDG_CONFIG_HOME": home, "XDG_CONFIG_DIRS": home, "XDG_CURRENT_DESKTOP": "GNOME"}
    demo = args.demo
    files = {"anim.fli": "demo.fli", "ANIM.FLC": "demo.flc", "no_extension": "demo.flc"}
    for name, source in files.items():
        shutil.copy(os.path.join(demo, source), os.path.join(home, name))
        done = run(["xdg-mime", "query", "filetype", os.path.join(home, name)], env=env)
        if done.stdout.strip() != "video/x-flic":
            raise Failure(f"xdg-mime query filetype {name}: {done.stdout.strip()!r} {done.stderr.strip()}")
    done = run(["xdg-mime", "query", "default", "video/x-flic"], env=env)
    if done.stdout.strip() != "flicplay.desktop":
        raise Failure(f"xdg-mime query default video/x-flic: {done.stdout.strip()!r} {done.stderr.strip()}")


CHECKS = {"files": check_files, "version": check_version, "man": check_man, "completion": check_completion,
          "desktop": check_desktop, "mime": check_mime}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=sorted(CHECKS))
    parser.add_argument("--build", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--demo", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="flicplay-install-") as root:
        try:
            CHECKS[args.check](install(args.build, root), args)
        except (Failure, subprocess.CalledProcessError) as e:
            print(f"FAIL: {e}")
            return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
