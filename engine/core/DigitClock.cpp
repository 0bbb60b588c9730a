#include "engine/core/DigitClock.h"

#include <algorithm>
#include <cstring>

#include "engine/core/ControlRecord.h"
#include "engine/core/Entity.h"
#include "engine/core/GameBaseSystem.h"
#include "engine/core/ImageEntity.h"
#include "engine/core/ObjectManager.h"

using namespace vinq::core;
using vinq::gfx::NO_TINT;

namespace {

// The sprites follow the anchor in everything but its own visibility, and go with it.
constexpr int CLOCK_SPRITE_LINK = LINK_DESTROY | LINK_ROTATE | LINK_OPACITY | LINK_COMMIT | LINK_SIZE
    | LINK_HIDE_VISIBLE | LINK_CLIP | LINK_DEPTH | LINK_MOVE;
static_assert(CLOCK_SPRITE_LINK == 0x1D06B);
constexpr int CLOCK_CONTROL = CONTROL_DELETES_ENTITY | CONTROL_DIES_WITH_ENTITY;
constexpr int AFFIX_PARKED = -1000;
constexpr int GLYPH_KEY_BASE = 0x8000;

bool IsEmpty(const ImageRef& ref) { return ref.resourceId == 0; }

} // namespace

int vinq::core::GlyphKey(const char* characters)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(characters ? characters : "");
    if (bytes[0] == 0 || bytes[1] == 0)
        return bytes[0] | GLYPH_KEY_BASE;
    return ((bytes[0] << 8) | bytes[1]) + GLYPH_KEY_BASE;
}

void DigitClock::Init()
{
    if (!m_manager)
        return;
    Entity* frame = m_manager->CreateEntity(KIND_PLAIN, "时钟", -100, -100, 0, 0, 0.0, 1, 0, 1.0);
    frame->Register(m_system->GetRenderer(), 4);
    m_manager->BindControl(m_record, frame, CLOCK_CONTROL);
    m_chainId = m_system->NewChainId();
}

ImageEntity* DigitClock::NewSprite(const char* name, int x, int y, ImageRef ref, int z)
{
    ImageEntity* sprite = m_system->CreateNamedImage(4, x, y, ref, name, NO_TINT);
    sprite->SetSize(m_digitWidth, m_digitHeight);
    sprite->SetLayer(z);
    m_system->LinkChild(GetFrame(), sprite, CLOCK_SPRITE_LINK);
    return sprite;
}

void DigitClock::Setup(ImageRef strip, int count, int digitWidth, int digitHeight, int gap, int flags,
    DigitSplitFunction split)
{
    Entity* frame = GetFrame();
    if (!frame)
        return;
    m_thresholds.assign(1, Threshold { 0, strip });
    m_currentStrip = strip;
    m_count = std::clamp(count, 0, CLOCK_MAX_DIGITS);
    m_flags = flags;
    m_split = split ? split : SplitDigits;
    if (!m_chainId)
        m_chainId = m_system->NewChainId();
    m_digitWidth = digitWidth ? digitWidth : strip.width / 10;
    m_digitHeight = digitWidth ? digitHeight : strip.height;
    m_gap = gap;
    for (int i = 0; i < m_count; ++i)
        if (!m_sprites[i])
            m_sprites[i] = NewSprite("数字位", frame->GetX(), frame->GetY(), strip, 1);
    if ((m_flags & CLOCK_SHOW_UNIT) && !m_unit)
        m_unit = NewSprite("数字单位", AFFIX_PARKED, AFFIX_PARKED, ImageRef {}, 1);
    if ((m_flags & CLOCK_SHOW_SIGN) && !m_sign)
        m_sign = NewSprite("数字符号", AFFIX_PARKED, AFFIX_PARKED, ImageRef {}, 1);
    Split();
    Refresh();
    m_setUp = 1;
}

void DigitClock::SetValue(unsigned value)
{
    m_value = value;
    Split();
    Refresh();
}

void DigitClock::Tick()
{
    if (m_value == 0 && m_step < 0)
        return;
    m_value += static_cast<unsigned>(m_step);
    Split();
    Refresh();
}

void DigitClock::Split() { m_split(m_value, m_digits, m_flags); }

void DigitClock::Refresh()
{
    m_currentStrip = m_thresholds.empty() ? ImageRef {} : m_thresholds.front().strip;
    for (const Threshold& t : m_thresholds)
        if (static_cast<long long>(t.threshold) <= static_cast<long long>(m_value))
            m_currentStrip = t.strip;
    Layout();
}

void DigitClock::UpdateThreshold(int threshold, ImageRef strip)
{
    if (!m_setUp)
        return;
    auto at = std::find_if(m_thresholds.begin(), m_thresholds.end(),
        [&](const Threshold& t) { return t.threshold >= threshold; });
    if (at != m_thresholds.end() && at->threshold == threshold)
        at->strip = strip;
    else
        m_thresholds.insert(at, Threshold { threshold, strip });
}

void DigitClock::SetGlyph(const char* characters, ImageRef ref)
{
    SetGlyphEntry(GlyphKey(characters), characters, ref);
}

void DigitClock::SetGlyphEntry(int key, const char* characters, ImageRef ref)
{
    Glyph glyph { {}, ref };
    if (characters)
        std::strncpy(glyph.characters, characters, sizeof glyph.characters);
    m_glyphs[key] = glyph;
}

ImageRef DigitClock::GlyphOf(int entry) const
{
    if (entry >= 0 && entry <= 9) {
        int width = m_currentStrip.width / 10;
        return ImageRef { m_currentStrip.resourceId, entry * width, m_currentStrip.y, width, m_currentStrip.height,
            m_currentStrip.pixels };
    }
    auto found = m_glyphs.find(entry);
    return found == m_glyphs.end() ? ImageRef {} : found->second.ref;
}

ImageRef DigitClock::FindGlyph(const char* characters) const
{
    if (characters && characters[0] >= '0' && characters[0] <= '9' && characters[1] == 0)
        return GlyphOf(characters[0] - '0');
    auto found = m_glyphs.find(GlyphKey(characters));
    return found == m_glyphs.end() ? ImageRef {} : found->second.ref;
}

void DigitClock::ShowWithFrame(ImageEntity* sprite)
{
    Entity* frame = GetFrame();
    if (frame->IsVisible())
        sprite->Show();
    else
        frame->AddLinkFlags(sprite->GetId(), LINK_HIDDEN_BY_PARENT);
}

void DigitClock::SetAffix(ImageEntity*& sprite, int flag, const char* name, ImageRef glyph)
{
    Entity* frame = GetFrame();
    if (IsEmpty(glyph) || !frame)
        return;
    if (!sprite) {
        m_flags |= flag;
        sprite = NewSprite(name, AFFIX_PARKED, AFFIX_PARKED, ImageRef {}, frame->GetLayer());
        sprite->Commit();
    }
    sprite->SetImage(glyph, NO_TINT);
    sprite->SetSize(glyph.width, glyph.height);
    ShowWithFrame(sprite);
    Layout();
}

void DigitClock::SetSign(const char* characters) { SetAffix(m_sign, CLOCK_SHOW_SIGN, "数字符号", FindGlyph(characters)); }

void DigitClock::SetUnit(const char* characters) { SetAffix(m_unit, CLOCK_SHOW_UNIT, "数字单位", FindGlyph(characters)); }

void DigitClock::SetUnitIndex(int key) { SetAffix(m_unit, CLOCK_SHOW_UNIT, "数字单位", GlyphOf(key)); }

void DigitClock::SetAffixGaps(int signGap, int unitGap)
{
    m_signGap = signGap;
    m_unitGap = unitGap;
    Layout();
}

void DigitClock::SetAffixSizes(int signWidth, int signHeight, int unitWidth, int unitHeight)
{
    if (m_sign && signWidth >= 1) {
        m_sign->SetSize(signWidth, signHeight);
        m_sign->Commit();
    }
    if (m_unit && unitWidth >= 1) {
        m_unit->SetSize(unitWidth, unitHeight);
        m_unit->Commit();
    }
}

void DigitClock::SplitDigits(unsigned value, int* digits, int)
{
    std::fill(digits, digits + CLOCK_MAX_DIGITS, 0);
    int i = 0;
    do {
        digits[i++] = static_cast<int>(value % 10);
        value /= 10;
    } while (value != 0 && i < CLOCK_MAX_DIGITS);
}

ImageEntity* DigitClock::GetDigitSprite(int index) const
{
    return index >= 0 && index < CLOCK_MAX_DIGITS ? m_sprites[index] : nullptr;
}

int DigitClock::GetDigit(int index) const { return index >= 0 && index < CLOCK_MAX_DIGITS ? m_digits[index] : 0; }

void DigitClock::Layout()
{
    Entity* frame = GetFrame();
    if (!frame)
        return;
    for (int i = 0; i < m_count; ++i) {
        if (!m_sprites[i])
            continue;
        ImageRef glyph = GlyphOf(m_digits[i]);
        if (!IsEmpty(glyph))
            m_sprites[i]->SetImage(glyph, NO_TINT);
        ShowWithFrame(m_sprites[i]);
    }
    int shown = m_count;
    if (m_flags & CLOCK_HIDE_LEADING_ZEROS) {
        int last = (m_flags & CLOCK_MAY_HIDE_ALL) ? 0 : 1;
        for (int i = m_count - 1; i >= last && m_digits[i] <= 0; --i) {
            --shown;
            m_digits[i] = CLOCK_HIDDEN;
            if (m_sprites[i]) {
                m_sprites[i]->Hide();
                frame->RemoveLinkFlags(m_sprites[i]->GetId(), LINK_HIDDEN_BY_PARENT);
            }
        }
    }
    double angle = frame->GetAngle();
    frame->SetAngle(0.0);
    frame->Commit();
    int fx = frame->GetX();
    int fy = frame->GetY();
    int step = m_digitWidth + m_gap;
    int x0;
    if (m_flags & CLOCK_ALIGN_LEFT)
        x0 = fx + step / 2 + step * (shown - 1);
    else if (m_flags & CLOCK_ALIGN_LAST)
        x0 = fx;
    else if (shown == 1)
        x0 = fx;
    else if (shown % 2)
        x0 = fx + step * (shown / 2);
    else
        x0 = fx + step / 2 + step * (shown / 2 - 1);
    int x = x0;
    for (int i = 0; i < m_count; ++i) {
        if (m_digits[i] == CLOCK_HIDDEN || !m_sprites[i])
            continue;
        m_sprites[i]->SetAngle(0.0);
        m_sprites[i]->MoveTo(x, fy);
        m_sprites[i]->Commit();
        x -= step;
    }
    if ((m_flags & CLOCK_SHOW_UNIT) && m_unit) {
        int gap = m_unitGap < 0 ? m_gap : m_unitGap;
        m_unit->SetAngle(0.0);
        m_unit->MoveTo(x0 + (m_unit->GetWidth() + m_digitWidth) / 2 + gap, fy);
        m_unit->Commit();
    }
    if ((m_flags & CLOCK_SHOW_SIGN) && m_sign) {
        int gap = m_signGap < 0 ? m_gap : m_signGap;
        m_sign->SetAngle(0.0);
        m_sign->MoveTo(x + m_digitWidth - gap - m_sign->GetWidth(), fy);
        m_sign->Commit();
    }
    frame->SetAngle(angle);
    frame->Commit();
}
