#pragma once
// An audio source's clip synthesised a slice a frame instead of before the first frame: the long
// loops (the music, the yard's air) are minutes of voices, and rendered whole they held up the
// game's start by a tenth of a second in a browser. The clip is the source's from the start and
// is rendered from its beginning on, so a loop asked for at once is heard at once, the players
// reading only as far as is made.
#include "platform/audio/Synth.h"
#include "platform/core/Component.h"

#include <cstddef>
#include <memory>

namespace engine {

class SynthesisedClip : public Component {
    ENGINE_COMPONENT(SynthesisedClip)
public:
    // Voice-samples a frame, for all the clips together (one clip a frame, the one whose playing
    // is nearest to the end of what is made): about a millisecond on a loaded desktop. Each loop's
    // first fifth of a second is made in the first frames, what is made stays well ahead of what
    // is played (made six to nine times faster at 60 frames a second), and both loops are whole within
    // about four seconds. Every clip stepping in every frame, twice as many samples each, made
    // each of the first frames cost 3-5 ms.
    static constexpr std::size_t kBudget = 50000;

    ~SynthesisedClip() override;
    // Gives the job's clip to the source on this node at once.
    void Begin(std::unique_ptr<SynthJob> job);
    bool done() const { return !job_; }

protected:
    void Update() override;

private:
    // Seconds rendered beyond where the source is playing: the smallest goes first.
    double lead() const;
    std::unique_ptr<SynthJob> job_;
};

} // namespace engine
