# The tribute paid in the real window: the match's first hand, played by all four by
# themselves from the seed's deal, ends with chairs 3 and 1 first and second, so chair 0 (user
# 1001) and chair 2 each owe a tribute at the second hand's start. Once the pay button shows,
# the person picks his highest card (the leftmost of his row, a small joker) and presses the
# button; chair 2's own client pays when its tribute time runs out. The paid cards stand with
# their markers for 2 s after the server's announcement, then fly to their receivers, fading,
# in well under a second: the real clock, so that a shot finds them on their way. Saves
# rw-tribute-pay.png, rw-tribute-paid.png and rw-tribute-flight.png.
# shellcheck source=table-view.bash
source "$top/scripts/screens/table-view.bash"
seeded_match 1 ""

scene() {
  # The real clock's first hand takes two to three minutes.
  until_true dealt 1001 2 2>/dev/null || until_true dealt 1001 2
  # The pay button shows 1 s after the deal, on the frame after.
  sleep 1.5
  click_highest_card 1001
  shot rw-tribute-pay
  click_tribute_button 1001
  until_true server_logged "chair 0 pays"
  until_true announced 1001
  shot rw-tribute-paid
  # The cards leave 2 s after the announcement (the wait above reads the log each 0.2 s).
  sleep 1.6
  shot rw-tribute-flight
}
