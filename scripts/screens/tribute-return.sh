# The return button at the receiver in the real window: the match's first hand, played by all
# four by themselves from the seed's deal, ends with chair 0 (user 1001) first and chair 1
# last, who pays him the tribute at the second hand's start (his own client pays it when his
# tribute time runs out). Once the card has flown over, the person picks his lowest card and
# returns it. Saves rw-tribute-return.png.
# shellcheck source=table-view.bash
source "$top/scripts/screens/table-view.bash"
seeded_match 5

scene() {
  until_true dealt 1001 2
  until_true announced 1001
  # The card waits 2 s of the clock (1 s here) and flies in less than one.
  sleep 2
  click_lowest_card 1001
  shot rw-tribute-return
  click_tribute_button 1001
  until_true server_logged "chair 0 returns"
}
