// Counts how deeply a pass is running for as long as one scope of it lasts: the host view's
// ticks and the manager's walk of its applies use it to tell a nested pass from the outer
// one. UI thread only.
#pragma once

namespace vinq::core {

class DepthScope {
public:
    explicit DepthScope(int& depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~DepthScope() { --m_depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    int& m_depth;
};

} // namespace vinq::core
