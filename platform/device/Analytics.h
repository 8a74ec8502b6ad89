#pragma once
// Analytics start-up. The game only asks for it to be started; this build keeps no account and
// opens no connection, it just remembers that start-up happened so tools and tests can see it.
namespace engine {

class Analytics {
public:
    static void Initialize();
    static bool initialized() { return startCount_ > 0; }
    static int startCount() { return startCount_; }
    static void Reset() { startCount_ = 0; }

private:
    static inline int startCount_ = 0;
};

} // namespace engine
