# A looker's view of a shown hand: the real window is user 1005's, who watches chair 0. He
# clicks his see-cards button once the cards are dealt; chair 0's player (headless, playing by
# himself) agrees in the request popup that shows on his screen, and the server shows the hand
# to the looker. Saves rw-looker-shown-hand.png.
description="$top/scripts/screens/looker.txt"
lookers=1

# shellcheck source=table-view.bash
source "$top/scripts/screens/table-view.bash"
# The see-cards button, clicked until the server has the request.
ask() {
  click_left_button 1005
  sleep 1
  server_logged "request 229550"
}
# The popup's agree link (control 1017) on chair 0's screen.
agree() { click_window 1001 $'^[^\t]*\t[^\t]*\t[^\t]*\t1017\t'; }
granted() { server_logged "request 229560"; }

scene() {
  until_true dealt 1005 1
  until_true ask
  until_true agree
  until_true granted
  sleep 1
  shot rw-looker-shown-hand
}
