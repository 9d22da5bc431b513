#!/usr/bin/env bash
# The bash completion of kostbuch-report, called as bash calls it on a Tab:
# COMP_WORDS and COMP_CWORD set, the function registered by `complete` run,
# COMPREPLY compared. Every long option of --help must be offered.
#   tests/completion_check.sh COMPLETION_FILE KOSTBUCH_REPORT
set -u
completion=$(realpath "$1")
program=$(realpath "$2")
failures=0

# shellcheck source=/dev/null
source "$completion"

registered=$(complete -p kostbuch-report 2>/dev/null)
if [[ $registered != *"-F _kostbuch_report"* ]]; then
  echo "not registered for kostbuch-report: '$registered'"
  exit 1
fi
function=${registered#*-F }
function=${function%% *}

# The words offered when Tab is pressed after the given words (the last
# one is the word being completed).
offered() {
  COMP_WORDS=(kostbuch-report "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$function" kostbuch-report "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
  ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

expect() {
  local want=$1
  shift
  local got
  got=$(offered "$@")
  if [[ $got != "$want" ]]; then
    echo "after '$*': expected '$want', got '$got'"
    failures=$((failures + 1))
  fi
}

expect '--format ' --for
expect '--group-by ' --gr
expect '--no-config ' --no
expect 'csv ' -f c
expect 'csv html json jsonl text xlsx ' --format ''
expect 'json jsonl ' --format=j
expect 'day device month number ' -g ''
expect 'EUR ' --currency E
expect 'device device,month ' --split d
expect 'last ' --month l
expect '21 22 23 24 25 26 27 28 ' -d ''
expect '' --from 1

# Files for logs and the options that name files.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
touch "$dir/telemat.log" "$dir/telemat.log.1.gz" "$dir/buch.csv"
cd "$dir" || exit 1
expect 'telemat.log telemat.log.1.gz ' tel
expect 'buch.csv ' --phonebook b
expect 'buch.csv ' --config b

# Every long option the program lists, and every format it takes.
all=$(offered --)
for option in $("$program" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
  [[ " $all " == *" $option "* ]] || { echo "--help lists $option, the completion lacks it"; failures=$((failures + 1)); }
done
formats=$(offered --format '')
for format in $("$program" --help | grep -E -- '--format' | grep -oE '\b(text|csv|jsonl?|html|xlsx|[a-z]+ oder)\b' | sed 's/ oder//'); do
  [[ " $formats " == *" $format "* ]] || { echo "--help names format $format, the completion lacks it"; failures=$((failures + 1)); }
done

if ((failures > 0)); then
  echo "$failures completion checks failed"
  exit 1
fi
echo "bash completion: all checks passed"
