# The advert pane on its "战绩榜" tab after a hand: the four play by themselves on a faster
# clock until the hand's result is shown and continued from (the pane takes the hand's scores
# then), then the tab is clicked and the score list shows each seat's last and total scores.
# Saves rw-panes-score-tab.png.
autoplay=1
clock=scaled:4

# shellcheck source=panes.bash
source "$top/scripts/screens/panes.bash"

scene() {
  until_true logged 1001 "result panel continued"
  local left top right bottom
  read -r left top right bottom < <(rect_of $'\tCCustomTabCtrl\t1096\t')
  probe 1001 click $((left + 92)) $((top + 11))
  until_true shown $'\tSysListView32\t0\tve\t.*上一局'
  shot rw-panes-score-tab
}
