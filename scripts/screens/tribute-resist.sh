# A resist in the real window: the match's first hand, played by all four by themselves from
# the seed's deal, ends with chair 0 (user 1001) first and chair 2 third; chairs 1 and 3, who
# owe the tribute, hold a big joker each in the second hand's deal and resist it. The jokers
# show for 3 s of the clock (1.5 s here) once the deal is over, when the client tells the
# server the step is shown. The hand is in play from its start then, and automatic play is on:
# the person switches it off with its button, as the "托管中" sign would cover the table's
# middle. Saves rw-tribute-resist.png.
# shellcheck source=table-view.bash
source "$top/scripts/screens/table-view.bash"
seeded_match 2

scene() {
  until_true server_logged "chair 0: the tribute step is shown"
  until_true server_logged_in_hand 2 "chair 0: automatic play on"
  click_auto_play 1001
  shot rw-tribute-resist
}
