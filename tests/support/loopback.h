#pragma once
// Points every address the program sends to at loopback (and joins no
// multicast group), for tests and benchmarks that do not set each one
// themselves: the defaults go to broadcast, multicast and the boards'
// access point. The values go through the caller's guard, which takes them
// back with the rest (or, in a helper program of the benchmarks, straight
// into its engine's settings).

namespace mahal::test {

template <class Settable>
inline void useLoopbackAddresses(Settable& s) {
    s.set("udp.multicastGroup", "");
    s.set("udp.fallbackFirstAddress", "127.0.0.2");
    s.set("udp.accessPointAddress", "127.0.0.3");
    s.set("udp.broadcastAddress", "127.0.0.4");
    s.set("udp.fallbackLastAddress", "127.0.0.5");
    s.set("mqtt.defaultHost", "127.0.0.1");
    s.set("account.mainHost", "127.0.0.1");
    s.set("account.crmHost", "127.0.0.1");
}

}  // namespace mahal::test
