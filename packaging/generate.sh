#!/bin/sh
# Writes the man page and the bash completion of the foamfreeze command from the runner's own
# usage text, so that both say what `foamfreeze --help` says.
# Usage: generate.sh HELP_TEXT VERSION MAN_PAGE COMPLETION
set -eu
help=$1 version=$2 man=$3 completion=$4

# The usage as the installed command is typed.
text=$(sed 's/java -jar foamfreeze\.jar/foamfreeze/g' "$help")

{
  printf '.TH FOAMFREEZE 1 "" "foamfreeze %s" "User Commands"\n' "$version"
  printf '.SH NAME\nfoamfreeze \\- a column of liquid foam that freezes from both ends while it drains\n'
  printf '.SH SYNOPSIS\n'
  printf '%s\n' "$text" | sed -n 's/^\(usage:\)\{0,1\} *\(foamfreeze.*\)$/\2/p' |
    sed 's/\\/\\e/g; s/-/\\-/g; s/^/.br\n/' | sed '1d'
  printf '.SH DESCRIPTION\n.nf\n'
  # Everything after the usage lines, as printed; roff escapes for backslashes, dashes and
  # lines that start with a dot or an apostrophe.
  printf '%s\n' "$text" | sed '/^usage:/d; /^       foamfreeze/d' |
    sed 's/\\/\\e/g; s/-/\\-/g; s/^\([.'"'"']\)/\\\&\1/'
  printf '.fi\n.SH FILES\n.TP\n.I REPORT.profiles.csv, REPORT.fronts.csv, REPORT.run.properties, REPORT.png\n'
  printf 'written beside each report.\n.SH ENVIRONMENT\n.TP\n.B FOAMFREEZE_JAVA_OPTS\n'
  printf 'options for the Java virtual machine, e.g. \\-Xmx8g.\n.TP\n.B JAVA_HOME\n'
  printf 'the Java runtime to use instead of the one on the PATH.\n'
  printf '.SH SEE ALSO\nThe Python module: python3 \\-c "import foamfreeze; help(foamfreeze)"\n'
} >"$man"

commands=$(printf '%s\n' "$text" | sed -n 's/^\(usage:\)\{0,1\} *foamfreeze \[\{0,1\}\([a-z]*\).*/\2/p' | sort -u | tr '\n' ' ')
keys=$(printf '%s\n' "$text" | sed -n '/^Settings/,$ s/^    \([A-Za-z][A-Za-z0-9]*\) .*/\1/p' | tr '\n' ' ')
options() { printf '%s\n' "$text" | grep -E "^(usage:)? *foamfreeze $1( |$)" | grep -o -- '--[a-z-]*' | sort -u | tr '\n' ' '; }
{
  printf '# bash completion for foamfreeze (generated from its usage text)\n'
  printf '_foamfreeze() {\n'
  printf '  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} opts=\n'
  printf '  if [ "$COMP_CWORD" -eq 1 ]; then\n'
  printf '    COMPREPLY=($(compgen -W "%s--help" -- "$cur")); return\n  fi\n' "$commands"
  printf '  case $prev in\n'
  printf '    --set) compopt -o nospace 2>/dev/null; COMPREPLY=($(compgen -S = -W "%s" -- "$cur")); return ;;\n' "$keys"
  printf '    --settings|--report|--plot|--out) COMPREPLY=($(compgen -f -- "$cur")); return ;;\n'
  printf '  esac\n  case ${COMP_WORDS[1]} in\n'
  for c in $commands; do printf '    %s) opts="%s--help" ;;\n' "$c" "$(options "$c")"; done
  printf '  esac\n'
  printf '  if [[ $cur == -* ]]; then COMPREPLY=($(compgen -W "$opts" -- "$cur"))\n'
  printf '  else COMPREPLY=($(compgen -f -- "$cur")); fi\n}\n'
  printf 'complete -F _foamfreeze foamfreeze\n'
} >"$completion"
