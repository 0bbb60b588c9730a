# The real window's windows for the scenes of the panes, sourced by them: PATTERN is an
# extended regular expression on a line of tree 1001.

# Whether a visible window's line matches, or none does.
shown() { window_at 1001 "$1" >/dev/null; }
hidden() { ! shown "$1"; }
# "left top right bottom" of the first visible window whose line matches.
rect_of() { tree 1001 | grep -E -- "$1" | awk -F "\t" 'substr($5, 1, 1) == "v" { print $6, $7, $8, $9; exit }'; }
