// SPDX-License-Identifier: Apache-2.0
// The network outputs' settings, kept in Network.xml beside Settings.xml
// (which they never touch): the kind, the interface, each kind's universe and
// destination, the sACN priority, source name and CID, and whether a lost
// output is opened again. Read leniently: a missing or bad value takes its
// default; a file that cannot be read or parsed leaves every default and
// says why. No shared state; any thread, one call at a time per file.
#pragma once

#include "core/global.h"
#include "core/network_packets.h"
#include "core/settings_file.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char *NetworkFileName = "Network.xml";

struct NetworkValues {
    uint8_t kind = itSACN;        // the network kind last chosen
    std::string interfaceAddress; // empty: the system's choice
    int sacnUniverse = 1;
    std::string sacnDestination; // empty: the universe's multicast group
    int priority = SacnDefaultPriority;
    std::string sourceName; // empty: DefaultSourceName()
    Cid cid{};              // all zero: none yet (a read makes one)
    int artNetPortAddress = 0;
    std::string artNetDestination; // empty: the interface's broadcast
    bool reopenAfterUnplug = true;
    // What a read had to bring into range or make: "sACN Universe 0 brought to 1".
    std::vector<std::string> adjusted;
};

// A new random CID (a version 4 UUID).
Cid NewCid();
// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", lower case.
std::string CidText(const Cid &cid);
std::optional<Cid> ParseCid(std::string_view text);
// "Pelmar on <host name>", or "Pelmar" when the host has no name.
std::string DefaultSourceName();

// Applies the file (or bytes) to values, as ReadSettingsFile does. Whatever
// the outcome, values ends up with a CID: the file's, or a new one (then
// noted in adjusted, so the caller writes it back).
SettingsResult ReadNetworkFile(const std::filesystem::path &path, NetworkValues &values);
SettingsResult ReadNetworkBytes(std::string_view bytes, NetworkValues &values);
std::string NetworkFileText(const NetworkValues &values);
SettingsResult WriteNetworkFile(const std::filesystem::path &path, const NetworkValues &values,
                                bool keepBrokenCopy);
