// Where the encoders' packets go (the file, or a queue until its header is
// written), and the step that takes every packet an encoder has ready.
#pragma once
#include <functional>

struct AVCodecContext;
struct AVPacket;

namespace host {

using PacketSink = std::function<bool(AVPacket* packet, AVCodecContext* codec)>;

// Every packet `codec` has ready, through `packet`, to `sink`. False on an
// encoder's error or when the sink fails.
bool DrainPackets(AVCodecContext* codec, AVPacket* packet, const PacketSink& sink);

}  // namespace host
