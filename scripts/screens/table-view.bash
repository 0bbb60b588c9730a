# Places on the table view for the scenes, sourced by them.
# The scene lays its buttons and the own row out from the view's size: x from the view's
# centre, y from its bottom.

# A match the four play by themselves from the deals of the seed, on the clock given (twice as
# fast when none is given; "" for the real clock).
seeded_match() {
  autoplay=1
  clock=${2-scaled:2}
  behaviour="[server]
seed = $1"
}

# The table view: the frame's first splitter pane (0xE900), as "left top right bottom".
view_of() { tree "$1" | awk -F "\t" '$2 == 2 && $4 == 59648 && substr($5, 1, 1) == "v" { print $6, $7, $8, $9; exit }'; }
# A click at DX right of the view's centre and UP above its bottom: click_in_view USER DX UP.
click_in_view() {
  local left top right bottom
  read -r left top right bottom < <(view_of "$1")
  probe "$1" click $(((left + right) / 2 + $2)) $((bottom - $3))
}
# A click at a point of the view given by a function of the view's width and height that
# prints "X Y" within the view: click_view_point USER FUNCTION.
click_view_point() {
  local left top right bottom x y
  read -r left top right bottom < <(view_of "$1")
  read -r x y < <("$2" $((right - left)) $((bottom - top)))
  probe "$1" click $((left + x)) $((top + y))
}
# The own row: 15 pixels a card, centred, the cards 71 wide with their centres 80 above the
# bottom; the leftmost (the highest) shows its left strip, the rightmost (the lowest) whole.
click_highest_card() { click_in_view "$1" -230 80; }
click_lowest_card() { click_in_view "$1" 200 80; }
# The automatic play button, 42 pixels right of the view's left edge and 25 above its bottom
# (a looker's see-cards button stands there).
click_left_button() {
  local left top right bottom
  read -r left top right bottom < <(view_of "$1")
  probe "$1" click $((left + 42)) $((bottom - 25))
}
click_auto_play() { click_left_button "$1"; }
# The pay and the return button, one above the other's place.
click_tribute_button() { click_in_view "$1" 0 180; }
# Whether the game server's log holds TEXT in this run (the log grows run after run): sourced
# before the run starts.
server_log_start=$(stat -c %s "$run/vinq-server.log" 2>/dev/null || echo 0)
server_log() { tail -c "+$((server_log_start + 1))" "$run/vinq-server.log" 2>/dev/null; }
server_logged() { server_log | grep -F -- "$1" >/dev/null; }
# Whether it holds TEXT after the start of the table's N-th hand: server_logged_in_hand N TEXT.
server_logged_in_hand() { server_log | sed -n "/hand $1 starts/,\$p" | grep -F -- "$2" >/dev/null; }
# The user's N-th deal of this run is over.
dealt() { [ "$(run_log "$1" | grep -c "deal over after")" -ge "$2" ]; }
# The user's client got the tribute's announcement (the cards fly 2 s after it).
announced() { logged "$1" "table message 19840342 of"; }
