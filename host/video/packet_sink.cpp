/*
 * Hands over packets until the encoder wants more input (EAGAIN) or is fully flushed (EOF), both
 * of which count as success.
 */
#include "host/video/packet_sink.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace host {

bool DrainPackets(AVCodecContext* codec, AVPacket* packet, const PacketSink& sink) {
    for (;;) {
        const int status = avcodec_receive_packet(codec, packet);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
        if (status < 0 || !sink(packet, codec)) return false;
    }
}

}  // namespace host
