// One card of the two packs on the table: a control bound to the image entity that shows its
// back or face, with a linked wild-card mark. The table's Parts say where a card belongs by
// writing its fields and calling Update, which alone turns them into the entity's picture,
// size, angle, z order, tint, opacity and place. UI thread only.
#pragma once

#include "engine/core/Control.h"

class ImageEntity;
class TableScene;

namespace vinq::game {

enum CardState : int {
    CARD_IN_DECK = 0,
    CARD_IN_HAND = 1,
    CARD_PLAYED = 2,
    CARD_HIDDEN = 3,
};

// The events a card's inputs post.
constexpr unsigned EVENT_CARD_LEFT_PRESS = 210019;
constexpr unsigned EVENT_CARD_RIGHT_PRESS = 210020;
constexpr unsigned EVENT_CARD_RIGHT_RELEASE = 210021;
constexpr unsigned EVENT_RIGHT_DRAG = 210055;
constexpr unsigned EVENT_LEFT_DRAG = 210056;
constexpr unsigned EVENT_CARD_PRESSED = 210061;

// The wild mark follows the card's moves, turns and z order but keeps its own visibility.
constexpr int WILD_MARK_LINK = 0x18123;

constexpr int CARD_WIDTH = 71;
constexpr int CARD_HEIGHT = 96;
constexpr int CARD_BACK_WIDTH = 50;
constexpr int CARD_BACK_HEIGHT = 68;

} // namespace vinq::game

class CardSprite : public Control {
public:
    explicit CardSprite(TableScene* scene)
        : m_scene(scene)
    {
    }

    int OnEvent(EventRecord* event) override;
    void Init() override;

    void Update();
    // Owner, view, position, code and tribute target -1; state, row count and the flags 0, but
    // the mark-taken and small-face flags stay.
    void Reset();
    // The centre in the own row.
    void PlaceOwnCard(int* x, int* y) const;
    // The centre in another seat's row, for a card entity of height h at the spacing s.
    void PlaceInHand(int* x, int* y, int h, int s) const;

    ImageEntity* GetImage() const;
    ImageEntity* GetWildMark() const { return m_wildMark; }

    int position { -1 };
    int rowCount { 0 };
    int x { 0 };
    int y { 0 };
    int code { -1 };
    int state { vinq::game::CARD_IN_DECK };
    int owner { -1 };
    int view { -1 };
    int tributeTarget { -1 };
    int dragging { 0 };
    int selected { 0 };
    int markTaken { 0 };
    int marked { 0 };
    int wildShown { 0 };
    int dragSelected { 0 };
    int smallFace { 0 };
    int grouped { 0 };

private:
    void UpdateOwnRow(ImageEntity* image);
    void UpdateOtherHand(ImageEntity* image);
    void UpdatePlayed(ImageEntity* image, int w, int h);
    // Whether the tribute step keeps this own card from being chosen.
    bool IsBlockedInTribute() const;
    bool IsWild() const;
    void ShowWildMark();

    TableScene* m_scene;
    ImageEntity* m_wildMark { nullptr };
};
