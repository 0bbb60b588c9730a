// The engine's digit clock: a control that shows an unsigned number with digit sprites cut
// from a strip of ten digits, laid out around an invisible anchor entity ("时钟") that the
// game moves, shows and hides. The strip may change with the value (thresholds), characters
// may map to other image rectangles (glyphs), and an optional sign and unit sprite stand
// before and after the number. UI thread only.
#pragma once

#include <map>
#include <vector>

#include "engine/core/Control.h"
#include "engine/core/ImageRef.h"

class Entity;
class GameBaseSystem;
class ImageEntity;

namespace vinq::core {

constexpr int CLOCK_MAX_DIGITS = 30;
// A digits entry that shows nothing.
constexpr int CLOCK_HIDDEN = -1;

enum DigitClockFlags : int {
    CLOCK_HIDE_LEADING_ZEROS = 0x1,
    CLOCK_MAY_HIDE_ALL = 0x2, // with 0x1: even the last digit of 0 goes
    CLOCK_ALIGN_LEFT = 0x10, // the anchor's x is the number's left end
    CLOCK_ALIGN_LAST = 0x20, // the anchor's x is the last digit's centre
    CLOCK_SHOW_UNIT = 0x100,
    CLOCK_SHOW_SIGN = 0x200,
};

// The digits entries of a value: 0 to 9 from the strip, any other non-negative value a
// glyph key, CLOCK_HIDDEN nothing. Entry 0 is the last digit.
using DigitSplitFunction = void (*)(unsigned value, int* digits, int flags);

// The glyph key of a text: one byte c gives c | 0x8000, a longer text its first two bytes.
int GlyphKey(const char* characters);

} // namespace vinq::core

class DigitClock : public Control {
public:
    explicit DigitClock(GameBaseSystem* system)
        : m_system(system)
    {
    }

    // The anchor in render layer 4, bound to this control; a chain id for the clock's user.
    void Init() override;
    // One threshold with the strip; the digit sprites (and the unit and sign sprites that the
    // flags ask for) made under the anchor; the value shown. A width of 0 takes the strip's
    // digit size; a null split takes SplitDigits.
    virtual void Setup(ImageRef strip, int count, int digitWidth, int digitHeight, int gap, int flags,
        vinq::core::DigitSplitFunction split);
    // The strip of the value, then the layout.
    virtual void Refresh();
    // The value moves by the step, but a falling clock stops at 0.
    virtual void Tick();

    void SetValue(unsigned value);
    unsigned GetValue() const { return m_value; }
    void SetStep(int step) { m_step = step; }
    // From the next refresh on, values from threshold up show this strip.
    void UpdateThreshold(int threshold, ImageRef strip);
    void SetGlyph(const char* characters, ImageRef ref);
    void SetGlyphEntry(int key, const char* characters, ImageRef ref);
    // A digit '0' to '9' from the current strip, else the glyph; all zeros when none.
    ImageRef FindGlyph(const char* characters) const;
    ImageRef GlyphOf(int digitsEntry) const;
    void SetSign(const char* characters);
    void SetUnit(const char* characters);
    void SetUnitIndex(int key);
    // Below 0: the digit gap.
    void SetAffixGaps(int signGap, int unitGap);
    // A width below 1 leaves that sprite as it is.
    void SetAffixSizes(int signWidth, int signHeight, int unitWidth, int unitHeight);
    static void SplitDigits(unsigned value, int* digits, int flags);

    unsigned GetChainId() const { return m_chainId; }
    Entity* GetFrame() const { return BoundEntity(); }
    int GetDigitCount() const { return m_count; }
    ImageEntity* GetDigitSprite(int index) const;
    ImageEntity* GetSignSprite() const { return m_sign; }
    ImageEntity* GetUnitSprite() const { return m_unit; }
    int GetDigit(int index) const;
    ImageRef GetCurrentStrip() const { return m_currentStrip; }

private:
    struct Threshold {
        int threshold;
        ImageRef strip;
    };
    struct Glyph {
        char characters[2];
        ImageRef ref;
    };

    void Layout();
    void Split();
    // A sprite under the anchor of the digit size; hidden, or shown with the anchor.
    ImageEntity* NewSprite(const char* name, int x, int y, ImageRef ref, int z);
    void ShowWithFrame(ImageEntity* sprite);
    // The sign or unit sprite with the glyph, made when missing.
    void SetAffix(ImageEntity*& sprite, int flag, const char* name, ImageRef glyph);

    GameBaseSystem* m_system;
    std::vector<Threshold> m_thresholds;
    std::map<int, Glyph> m_glyphs;
    unsigned m_chainId { 0 };
    int m_step { 0 };
    unsigned m_value { 0 };
    int m_setUp { 0 };
    int m_count { 0 };
    int m_digitWidth { 0 };
    int m_digitHeight { 0 };
    int m_gap { 0 };
    ImageRef m_currentStrip {};
    int m_unitGap { 0 };
    int m_signGap { 0 };
    int m_flags { 0 };
    ImageEntity* m_sprites[vinq::core::CLOCK_MAX_DIGITS] {};
    ImageEntity* m_sign { nullptr };
    ImageEntity* m_unit { nullptr };
    int m_digits[vinq::core::CLOCK_MAX_DIGITS] {};
    vinq::core::DigitSplitFunction m_split { SplitDigits };
};
