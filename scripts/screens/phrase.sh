# A quick phrase: the voice button clicked, the open panel, then its first phrase in the own
# bubble. The other three play by themselves; the own player too once the phrase is out.
# Saves phrase-panel.png and phrase-bubble.png.

# shellcheck source=table-view.bash
source "$top/scripts/screens/table-view.bash"
# A click at a point of the view given from its right and bottom edges.
click_from_corner() {
  local left top right bottom
  read -r left top right bottom < <(view_of "$1")
  probe "$1" click $((right - $2)) $((bottom - $3))
}
panel_open() { click_from_corner 1001 143 79; sleep 3; logged 1001 "quick-phrase panel shown"; }

scene() {
  until_true panel_open
  sleep 1
  shot phrase-panel
  click_from_corner 1001 235 393
  until_true logged 1001 "bubble 3 shows the line of chair 0"
  shot phrase-bubble
}
