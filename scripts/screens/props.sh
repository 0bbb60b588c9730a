# The props: the tip over the bar's first slot, each props' buy dialog, then "负分清零" bought
# (the keypad answered with the protection password's digits, the success shown) and
# "积分跃龙门" short of silver (the shortfall shown). The user of the real window has a
# negative score, a protection password and 50000 in the safe box (props-users.txt).
# Saves rw-props-bar-tip.png, rw-props-buy-1.png, rw-props-buy-2.png, rw-props-keypad.png,
# rw-props-result-success.png and rw-props-result-failure.png.
description="$top/scripts/screens/props-users.txt"

# The tree's line of the first visible window with that control id (and that text, if given).
line_of() {
  tree 1001 | awk -F "\t" -v id="$1" -v text="${2-}" -v any="${2+x}" '
    $4 == id && substr($5, 1, 1) == "v" && (any == "" || $10 == text) { print; found = 1; exit }
    END { exit !found }'
}
centre() { awk -F "\t" '{ print int(($6 + $8) / 2), int(($7 + $9) / 2) }'; }
shown() { line_of "$@" >/dev/null; }
hidden() { ! shown "$@"; }
click() { local at; at=$(line_of "$@" | centre) && [ -n "$at" ] && probe 1001 click $at; }
# The buy button shows in another dialog than the one whose button had that window id.
other_buy() { local line; line=$(line_of 1110) && [ "${line%%$'\t'*}" != "$1" ]; }
buy_button() { line_of 1110 | cut -f 1; }
# The tip: a top-level window of 70x30.
tip_shown() { tree 1001 | awk -F "\t" '$2 == 0 && substr($5, 1, 1) == "v" && $8 - $6 == 70 && $9 - $7 == 30 { found = 1 } END { exit !found }'; }
tip_gone() { ! tip_shown; }
filled() { tree 1001 | grep -qF '东风\t5000\t2\t-50'; }
# The protection password's digits on the keypad (keys 311 to 320), each key found by the digit
# it shows, the next one once the echo (323) shows a star for this one. Never printed.
type_password() {
  local digits stars="" i
  digits=$(awk -F " *= *" '$1 == "protect" { print $2; exit }' "$description")
  until_true shown 322
  for ((i = 0; i < ${#digits}; i++)); do
    until_true click_key "${digits:i:1}"
    stars+="*"
    until_true shown 323 "$stars"
  done
}
click_key() {
  local at
  at=$(tree 1001 | awk -F "\t" -v d="$1" '$4 >= 311 && $4 <= 320 && substr($5, 1, 1) == "v" && $10 == d' | centre)
  [ -n "$at" ] && probe 1001 click $at
}

scene() {
  until_true filled
  probe 1001 move $(line_of 1107 | centre)
  until_true tip_shown
  shot rw-props-bar-tip
  click 1107
  until_true shown 1110
  # The mouse goes on to the dialog, and the tip away.
  probe 1001 move $(line_of 1110 | centre)
  until_true tip_gone
  shot rw-props-buy-1
  local first
  first=$(buy_button)
  click 1108
  until_true other_buy "$first"
  shot rw-props-buy-2
  # "负分清零" bought: its dialog again, its buy button, the keypad.
  local second
  second=$(buy_button)
  click 1107
  until_true other_buy "$second"
  click 1110
  type_password
  shot rw-props-keypad
  click 322
  until_true logged 1001 "props 1: the result shows state 0"
  shot rw-props-result-success
  click 1114
  until_true hidden 1114
  # "积分跃龙门": 38000 against the 32000 left.
  click 1108
  until_true other_buy "$first"
  click 1110
  type_password
  click 322
  until_true logged 1001 "props 2: the result shows state 2"
  shot rw-props-result-failure
}
