#!/usr/bin/env bash
# Writes the manual page barkvale(6) from the program's own help texts, so the page never drifts from
# what `barkvale --help` and `barkvale help COMMAND` say.
# Usage: tools/manpage.sh BARKVALE_PROGRAM OUT_FILE
set -euo pipefail
prog=$1
out=$2
version=$("$prog" --version | awk '{print $2}')

# Help text to roff: every line kept as it is (no filling), with roff's own characters escaped.
roff() {
  sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
}

commands=$("$prog" --help | awk '/^commands:/{on=1; next} on && /^$/{exit} on {print $1}' | grep -v '^help$')

{
  echo ".TH BARKVALE 6 \"\" \"barkvale $version\" \"Games\""
  echo ".SH NAME"
  echo "barkvale \\- look after a family's dog, and play as it"
  echo ".SH SYNOPSIS"
  echo ".B barkvale"
  echo "[\\fICOMMAND\\fR] [\\fIOPTIONS\\fR]"
  echo ".SH DESCRIPTION"
  echo "A 3D single\\-player game: three modes of scripted levels (Family, Training, Adventure), a dog"
  echo "shop, coins, unlocks and a daily reward. With no command it opens the game in a window."
  echo ".PP"
  echo ".nf"
  "$prog" --help | tail -n +2 | roff
  echo ".fi"
  for c in $commands; do
    echo ".SH \"COMMAND: $c\""
    echo ".nf"
    "$prog" help "$c" | roff
    echo ".fi"
  done
  echo ".SH FILES"
  echo ".TP"
  echo ".I ~/.local/share/barkvale/prefs.db"
  echo "the save"
  echo ".TP"
  echo ".I ~/.local/state/barkvale/barkvale.log"
  echo "the log"
} >"$out"
