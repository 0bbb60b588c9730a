#include "engine/core/ButtonFrame.h"

#include "engine/core/GameBaseSystem.h"

ControlRecord* BUTTONFRAME::GetButton(int index)
{
    if (index < 0 || index >= count || index >= static_cast<int>(items.size())) {
        m_system->Log("%s", "BUTTONFRAME::GetButton错误,一个越界的请求");
        return nullptr;
    }
    Item& item = items[index];
    item.record = item.controlId ? m_system->GetObjectManager().FindControl(item.controlId) : nullptr;
    if (!item.record)
        item.record = MakeButton(index);
    return item.record;
}
