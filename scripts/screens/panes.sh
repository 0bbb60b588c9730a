# The panes beside the table, each as a person's clicks reach it: the chat with the others'
# start lines, the system notice's link and a face sent from the face button; the player list's
# menu on a right click at a row; a player's details on a double click at it; the member shop
# from the props dialog's "成为会员" link. The other three press start by themselves; the own
# player does not, so the table waits throughout (panes-scores.sh plays a hand for the scores).
# Saves rw-panes-chat.png, rw-panes-lookon-menu.png, rw-panes-details.png and
# rw-panes-member-shop.png.

# shellcheck source=panes.bash
source "$top/scripts/screens/panes.bash"
# shellcheck source=table-view.bash
source "$top/scripts/screens/table-view.bash"
# How many of this run's lines of the server's log hold the text.
server_count() { server_log | grep -c -F -- "$1" || true; }
# The web peer's log grows run after run too: this run's lines follow these.
web_from=$(wc -l 2>/dev/null <"$run/vinq-web.log" || echo 0)
others_started() { [ "$(server_count "(uid 1001): push 201160")" -ge 3 ]; }
face_sent() { [ "$(server_count "(uid 1001): request 201210")" -ge 1 ]; }
# Only one visible top-level dialog window.
one_popup() { [ "$(tree 1001 | awk -F "\t" '$2 == 0 && $3 == "#32770" && substr($5, 1, 1) == "v"' | wc -l)" = 1 ]; }
details_answered() { grep -q "out WM_COPYDATA 7" "$run/hall.log"; }
shop_fetched() { tail -n "+$((web_from + 1))" "$run/vinq-web.log" | grep -q "^GET /buyvip.aspx"; }
# A point of the player list: x from its left, y from its top.
in_list() { local left top right bottom; read -r left top right bottom < <(rect_of $'\tSysListView32\t1\t'); echo $((left + $1)) $((top + $2)); }
# 南风's row (chair 1): the second of the 32-pixel rows under the 20-pixel header.
row_at() { in_list 80 68; }

scene() {
  until_true others_started
  until_true click_window 1001 $'\t4\tButton\t2\t'
  until_true shown $'\t1\tButton\t5\tve\t'
  click_window 1001 $'\t1\tButton\t5\tve\t'
  until_true face_sent
  sleep 0.5
  shot rw-panes-chat

  probe 1001 click $(row_at) right
  until_true shown $'\t#32768\t'
  shot rw-panes-lookon-menu
  # A click on the list's empty part, right of the menu, closes it.
  probe 1001 click $(in_list 250 180)
  until_true hidden $'\t#32768\t'

  probe 1001 double $(row_at)
  until_true details_answered
  until_true shown $'\t#32770\t0\tve\t.*\t详细信息$'
  shot rw-panes-details
  click_window 1001 $'\tStatic\t1034\t'
  until_true hidden $'\t详细信息$'

  click_window 1001 $'\tButton\t1107\t'
  until_true shown $'\tStatic\t1111\t'
  click_window 1001 $'\tStatic\t1111\t'
  until_true shop_fetched
  # The props dialog goes as it came, by its button: the shop covers all of it but its top.
  local left top right bottom
  read -r left top right bottom < <(rect_of $'\tButton\t1107\t')
  probe 1001 click $(((left + right) / 2)) $((top + 4))
  until_true hidden $'\tStatic\t1111\t'
  # The pointer leaves the props bar, and its tip goes: the shop is the one pop-up left.
  probe 1001 move 480 300
  until_true one_popup
  sleep 0.5
  shot rw-panes-member-shop
}
