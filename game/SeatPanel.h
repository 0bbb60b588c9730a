// One chair's player around the card table: the name plate, the ready mark, the finishing-place
// badge, the place image beside the plate, the cards-left counter, the member badge and the
// offline animation with its countdown, all on render layer 4 around an invisible anchor. The
// scene makes one per chair and shows and hides the pieces as the game goes; the panel keeps no
// state machine of its own. OfflineIndicator is its offline animation. UI thread only.
#pragma once

#include "engine/core/Control.h"
#include "engine/core/ImageRef.h"
#include "platform/base/WinTypes.h"

class CanvasEntity;
class DigitClock;
class Entity;
class GameBaseSystem;
class ImageEntity;

namespace vinq::game {

constexpr int SEAT_NAME_FIELD = 32;
constexpr int SEAT_SOUND_FOLDER_FIELD = 260;
constexpr int NAME_PLATE_WIDTH = 220;
constexpr int NAME_PLATE_HEIGHT = 31;

// The events the panel's pieces post to the scene.
constexpr unsigned EVENT_MEMBER_BADGE_CLICKED = 210034;
constexpr unsigned EVENT_OFFLINE_EXPIRED = 210077;
constexpr unsigned EVENT_OFFLINE_MINUTE_LEFT = 210078;

// The links of the panel's pieces: under the anchor or the name plate, and the counters' digits.
constexpr int SEAT_PIECE_LINK = 0x18023;
constexpr int SEAT_DIGITS_LINK = 0x1C06F;
constexpr int OFFLINE_DIGITS_LINK = 0x25;

} // namespace vinq::game

// The offline animation "断线动画" with a countdown 80 pixels to its right.
class OfflineIndicator : public Control {
public:
    explicit OfflineIndicator(GameBaseSystem* system)
        : m_system(system)
    {
    }

    void Init() override;
    // Shows the animation and the countdown from seconds; 0 shows the animation alone.
    void Start(int seconds);
    // While the animation and its countdown show: one step down, then 210077 at 0 (on every
    // tick from then on) or 210078 with this indicator at 60.
    virtual void Tick();

    DigitClock* GetCountdown() const { return m_countdown; }

private:
    GameBaseSystem* m_system;
    DigitClock* m_countdown { nullptr };
};

class SeatPanel : public Control {
public:
    explicit SeatPanel(GameBaseSystem* system)
        : m_system(system)
    {
    }

    // A plain anchor entity, bound to the panel.
    void Init() override;
    int OnEvent(EventRecord*) override { return 1; }

    // Builds the pieces for the chair at its view position; the name is cut to the panel's field.
    void Setup(int chair, int position, int memberFlag, const char* name);
    void Reassign(int chair, int position, const char* name);
    void SetSoundFolder(const char* folder, int voiceFlag);
    void Layout();
    void DrawName();
    void SetNameNumber(int n);
    void ShowReady();
    void HideReady();
    void ShowMemberBadge();
    void HideMemberBadge();
    // Counts 1..10 show, anything else hides; the top seat shows only with the partner count flag.
    void ShowCardsLeft(int n);
    void HideCardsLeft();
    void ShowOffline(int seconds);
    void HideOffline();
    void TickOffline();
    POINT GetAvatarPoint() const;
    POINT GetClockPoint() const;
    POINT GetMarkerPoint(int shifted) const;

    const char* GetName() const { return m_name; }
    const char* GetSoundFolder() const { return m_soundFolder; }
    int GetVoiceFlag() const { return m_voiceFlag; }
    int GetMemberFlag() const { return m_memberFlag; }
    void SetMemberFlag(int on) { m_memberFlag = on; }
    COLORREF GetTextColour() const { return m_textColour; }
    void SetTextColour(COLORREF colour) { m_textColour = colour; }
    int GetPosition() const { return m_position; }
    int GetChair() const { return m_chair; }
    int GetNameNumber() const { return m_nameNumber; }
    int GetBlinkCounter() const { return m_blinkCounter; }
    void SetBlinkCounter(int n) { m_blinkCounter = n; }
    int GetPartnerCountFlag() const { return m_partnerCountFlag; }
    void SetPartnerCountFlag(int on) { m_partnerCountFlag = on; }
    CanvasEntity* GetCardsLeftPlate() const { return m_cardsLeftPlate; }
    DigitClock* GetCardsLeftDigits() const { return m_cardsLeftDigits; }
    ImageEntity* GetFinishBadge() const { return m_finishBadge; }
    ImageEntity* GetPlaceImage() const { return m_placeImage; }
    ImageEntity* GetReadyMark() const { return m_readyMark; }
    CanvasEntity* GetNamePlate() const { return m_namePlate; }
    OfflineIndicator* GetOfflineIndicator() const { return m_offline; }
    Control* GetMemberBadge() const { return m_memberBadge; }

private:
    Entity* Anchor() const { return BoundEntity(); }
    void StoreName(const char* name);

    GameBaseSystem* m_system;
    char m_name[vinq::game::SEAT_NAME_FIELD] {};
    char m_soundFolder[vinq::game::SEAT_SOUND_FOLDER_FIELD] {};
    int m_voiceFlag { 0 };
    int m_memberFlag { 0 };
    COLORREF m_textColour { 0xffffff };
    COLORREF m_backColour { 0xff00ff };
    COLORREF m_borderColour { 0xff00ff };
    ImageRef m_background {};
    double m_angle { 0.0 };
    int m_position { -1 };
    int m_chair { -1 };
    int m_nameNumber { 0 };
    int m_blinkCounter { 0 };
    // Before the scene first sets it the counter may show at the top seat too.
    int m_partnerCountFlag { 1 };
    CanvasEntity* m_cardsLeftPlate { nullptr };
    DigitClock* m_cardsLeftDigits { nullptr };
    ImageEntity* m_finishBadge { nullptr };
    ImageEntity* m_placeImage { nullptr };
    ImageEntity* m_readyMark { nullptr };
    CanvasEntity* m_namePlate { nullptr };
    OfflineIndicator* m_offline { nullptr };
    Control* m_memberBadge { nullptr };
};
