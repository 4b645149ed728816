// SPDX-License-Identifier: Apache-2.0
#include "send/send_options.h"

#include "core/network_interfaces.h"
#include "core/network_packets.h"

#include <charconv>

namespace {

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// An integer option in [lo, hi]; empty text on success.
std::string ParseIntOption(std::string_view name, std::string_view text, int lo, int hi, int &out)
{
    // ParseUnsigned accepts hex and rejects signs; an overflowing value comes back as the largest
    // uint32 and fails the range check.
    auto value = ParseUnsigned(text);
    if (!value)
        return std::string(name) + ": " + Quoted(text) + " is not a number";
    if (*value < static_cast<uint32_t>(lo) || *value > static_cast<uint32_t>(hi))
        return std::string(name) + ": " + Quoted(text) + " is out of range (" + std::to_string(lo) +
               ".." + std::to_string(hi) + ")";
    out = static_cast<int>(*value);
    return {};
}

// from_chars reads a plain decimal or exponent number; forms such as "inf" or "nan" parse but fail
// the range test below.
std::string ParseDuration(std::string_view text, double &out)
{
    constexpr double lo = 0.001, hi = 1000000;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return "--duration: " + Quoted(text) + " is not a number of seconds";
    if (!(value >= lo && value <= hi)) // NaN fails too
        return "--duration: " + Quoted(text) + " is out of range (0.001..1000000)";
    out = value;
    return {};
}

std::string ParseKind(std::string_view text, std::optional<uint8_t> &out)
{
    // Names match exactly and in lower case only; "SACN" is rejected.
    if (text == "open")
        out = itDMXOpen;
    else if (text == "pro")
        out = itDMXPro;
    else if (text == "sacn")
        out = itSACN;
    else if (text == "artnet")
        out = itArtNet;
    else
        return "--kind: " + Quoted(text) + " is none of open, pro, sacn, artnet";
    return {};
}

std::string ParseText(std::string_view name, std::string_view text, std::optional<std::string> &out)
{
    // An empty value, as in --serial=, is refused rather than stored.
    if (text.empty())
        return std::string(name) + " needs a non-empty value";
    out = std::string(text);
    return {};
}

// Applies one option that takes a value; empty text on success.
std::string ApplyValue(std::string_view name, std::string_view value, SendOptions &o)
{
    int number = 0;
    std::string error;
    // Text, kind and duration options return their parser's result; the integer options below
    // share error, and the option is written only when the value is in range.
    if (name == "--serial")
        return ParseText(name, value, o.serial);
    if (name == "--description")
        return ParseText(name, value, o.description);
    if (name == "--kind")
        return ParseKind(value, o.kind);
    if (name == "--duration")
        return ParseDuration(value, o.durationSeconds);
    if (name == "--interface" || name == "--destination") {
        // The address is only checked here and kept as the text given.
        if (!ParseIpv4(value))
            return std::string(name) + ": " + Quoted(value) + " is not an IPv4 address";
        (name == "--interface" ? o.interfaceAddress : o.destination) = std::string(value);
        return {};
    }
    if (name == "--universe") {
        error = ParseIntOption(name, value, 0, SacnMaxUniverse, number);
        if (error.empty())
            o.universe = number;
    } else if (name == "--priority") {
        error = ParseIntOption(name, value, 0, SacnMaxPriority, number);
        if (error.empty())
            o.priority = number;
    } else if (name == "--delay") {
        error = ParseIntOption(name, value, MinFrameDelay, MaxFrameDelay, number);
        if (error.empty())
            o.delayMs = number;
    } else if (name == "--start-code") {
        error = ParseIntOption(name, value, 0, 255, number);
        if (error.empty())
            o.startCode = static_cast<uint8_t>(number);
    } else if (name == "--limit") {
        error = ParseIntOption(name, value, MinChannel, MaxChannel, number);
        if (error.empty())
            o.limitEnd = number;
    }
    // Every name in ValueOptions has a branch above, so an empty error means the value was stored.
    return error;
}

// The options that take a value, either after = or as the next argument.
constexpr std::string_view ValueOptions[] = {
    "--serial",   "--description", "--kind",        "--delay",     "--start-code", "--limit",
    "--duration", "--universe",    "--destination", "--interface", "--priority"};

// A plain scan of ValueOptions; names are matched exactly.
bool TakesValue(std::string_view name)
{
    for (auto option : ValueOptions)
        if (option == name)
            return true;
    return false;
}

} // namespace

ParsedArguments ParseArguments(const std::vector<std::string_view> &args)
{
    ParsedArguments result;
    SendOptions &o = result.options;
    std::string sendOnly;    // the first thing given that only a send uses
    std::string networkOnly; // the first option that only the network kinds use
    bool list = false;
    bool listNodes = false;
    bool optionsEnded = false;
    // The error goes into result, which is returned with the options parsed so far.
    auto fail = [&](std::string error) {
        result.error = std::move(error);
        return result;
    };

    // One pass reads every argument; the checks after the loop then weigh which options were given
    // together and choose the mode.
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // A token not starting with '-', or any token after --, is levels; an empty argument
        // parses as no assignments but still counts as levels for the checks below.
        if (optionsEnded || arg.empty() || arg[0] != '-') {
            std::string error = ParseLevels(arg, o.levels);
            if (!error.empty())
                return fail(error);
            if (sendOnly.empty())
                sendOnly = "levels";
            continue;
        }
        // The bare -- itself is not levels; it only switches the rest to levels.
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Only a -- option splits at '=': --delay=40 gives name --delay and value 40, while -h=1
        // stays whole and is unknown.
        if (size_t equals = arg.find('=');
            arg.starts_with("--") && equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            inlineValue = arg.substr(equals + 1);
        }
        if (TakesValue(name)) {
            std::string_view value;
            // Without =, the next argument is the value whatever it looks like: --serial --list
            // names the serial "--list".
            if (inlineValue)
                value = *inlineValue;
            else if (i + 1 < args.size())
                value = args[++i];
            else
                return fail(std::string(name) + " needs a value");
            std::string error = ApplyValue(name, value, o);
            if (!error.empty())
                return fail(error);
            // Network options are kept apart from send options, since --kind sacn or artnet wants
            // them and a USB adapter refuses them.
            const bool network = name == "--universe" || name == "--destination" ||
                                 name == "--interface" || name == "--priority";
            // Only the first such name is kept, for the messages below.
            std::string &first = network ? networkOnly : sendOnly;
            if (first.empty())
                first = std::string(name);
            continue;
        }
        // Any other name starting with '-' is refused as unknown, with its = part already cut off.
        const bool isFlag = name == "--help" || name == "-h" || name == "--version" ||
                            name == "--list" || name == "--virtual-adapters" || name == "--stdin" ||
                            name == "--no-reopen" || name == "--status" || name == "--list-nodes";
        if (!isFlag)
            return fail("unknown option " + Quoted(name));
        // A flag written with a value, as --status=1, is refused.
        if (inlineValue)
            return fail(std::string(name) + " takes no value");
        // --help and --version end the parse at once and skip the checks below; only what came
        // before them can still fail, as in "--bogus --help".
        if (name == "--help" || name == "-h") {
            o.mode = SendMode::Help;
            return result;
        }
        if (name == "--version") {
            o.mode = SendMode::Version;
            return result;
        }
        if (name == "--list") {
            list = true;
        } else if (name == "--list-nodes") {
            listNodes = true;
        } else if (name == "--status") {
            o.status = true;
        } else if (name == "--no-reopen") {
            o.reopen = false;
        } else if (name == "--virtual-adapters") {
            o.virtualAdapters = true;
        } else {
            // Only --stdin is left here; reading levels from standard input makes this a send.
            o.readStdin = true;
            if (sendOnly.empty())
                sendOnly = "--stdin";
        }
    }

    // --list-nodes is checked first, then --list, then the send checks; --interface and
    // --destination may go with --list-nodes.
    if (listNodes) {
        if (list)
            return fail("give --list or --list-nodes, not both");
        if (!sendOnly.empty())
            return fail("--list-nodes cannot be combined with " + sendOnly);
        // universe and priority are set only when given on the command line at this point, so any
        // use of them is refused.
        if (o.universe || o.priority)
            return fail(std::string("--list-nodes cannot be combined with ") +
                        (o.universe ? "--universe" : "--priority"));
        o.mode = SendMode::ListNodes;
        return result;
    }
    if (list) {
        // --virtual-adapters may go with --list; any send or network option may not, and the
        // message names the first of them, send options before network ones.
        if (!sendOnly.empty() || !networkOnly.empty())
            return fail("--list cannot be combined with " +
                        (sendOnly.empty() ? networkOnly : sendOnly));
        o.mode = SendMode::List;
        return result;
    }
    // o.kind is set only by --kind; without it the output is a USB adapter.
    if (o.kind && IsNetworkKind(*o.kind)) {
        const bool sacn = *o.kind == itSACN;
        // A network kind names no adapter, so neither --serial nor --description may be given.
        if (o.serial || o.description)
            return fail(std::string(o.serial ? "--serial" : "--description") +
                        " names a USB adapter; --kind " + (sacn ? "sacn" : "artnet") +
                        " sends over the network");
        // An unset universe defaults to SacnMinUniverse for sACN and to 0 for Art-Net.
        if (!o.universe)
            o.universe = sacn ? SacnMinUniverse : 0;
        // ParseIntOption let 0 through for every kind; sACN refuses universes below its minimum
        // here.
        if (sacn && *o.universe < SacnMinUniverse)
            return fail("--universe: \"0\" is out of range for sACN (1..63999)");
        // Art-Net takes the same option as a port address and has its own upper limit.
        if (!sacn && *o.universe > ArtNetMaxPortAddress)
            return fail("--universe: \"" + std::to_string(*o.universe) +
                        "\" is out of range for Art-Net (port address 0..32767)");
        if (!sacn && o.priority)
            return fail("--priority is for --kind sacn only");
        // The network checks end here; none of the adapter checks below applies.
        return result;
    }
    // Without a network kind the output is a USB adapter, and network options are refused.
    if (!networkOnly.empty())
        return fail(networkOnly + " is for --kind sacn or --kind artnet only");
    // Exactly one of --serial and --description must name the adapter.
    if (o.serial && o.description)
        return fail("give --serial or --description, not both");
    if (!o.serial && !o.description)
        return fail("no adapter given: name it with --serial or --description (--list shows "
                    "them), or send over the network with --kind sacn or --kind artnet");
    return result;
}

std::string UsageText()
{
    // A raw string, so \xNN prints as written; it restates the option names and limits for the
    // operator.
    return R"(Usage:
  pelmar-send --list [--virtual-adapters]
  pelmar-send (--serial S | --description D) [options] [LEVELS...]
  pelmar-send --kind sacn|artnet [--universe N] [network options] [options]
              [LEVELS...]
  pelmar-send --list-nodes [--interface ADDRESS] [--destination ADDRESS]

Sends DMX frames to one FTDI-based adapter, or as sACN (E1.31) or Art-Net
over the network, until --duration has passed or until interrupted (Ctrl+C,
SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2 or SIGALRM), then closes
the output the way the Pelmar window does and prints a summary. SIGPIPE is
ignored.

Options:
  --list                 list the adapters: index, kind, serial, description
  --virtual-adapters     also list and accept the two in-process virtual
                         adapters (PLMV0001 "DMX Open", PLMV0002 "DMX Pro");
                         a run on one prints what its wire carried
  --serial S             the adapter with this serial number
  --description D        the first adapter with exactly this description
  --kind KIND            open or pro: the adapter kind; by default "DMX Pro"
                         when the description reads "DMX USB PRO", else
                         "DMX Open". sacn or artnet: send over the network
                         instead of to an adapter
  --delay MS             frame interval in ms, 30..2000 (default 30)
  --start-code N         start code, 0..255 (default 0)
  --limit END            send channels 1..END only, END 1..512
                         (default: all 512 channels)
  --duration SECONDS     stop after this time, 0.001..1000000
                         (default: run until interrupted)
  --stdin                read one line of LEVELS at a time from standard
                         input; each line applies from the next frame.
                         Empty lines and lines starting with # are skipped;
                         a bad line (also one longer than 65536 bytes) is
                         reported with its control and non-ASCII bytes
                         written \xNN, skipped, and makes the exit status 5.
                         At the end of the input (also a closed standard
                         input) the last levels stay on.
  --status               print the output status on standard error once a
                         second: state, adapter, rate, slots, line timing,
                         failures and warnings (as the window's status bar)
  --no-reopen            end at the first streak of failing frames (exit
                         status 8) instead of closing an adapter that
                         stopped answering and opening it again when it is
                         back (pulled out and plugged back in)
  --version              print the version

Network options (--kind sacn or artnet):
  --universe N           sACN universe 1..63999 (default 1); Art-Net port
                         address 0..32767 (default 0; net * 256 + sub-net *
                         16 + universe)
  --interface ADDRESS    send from the interface with this IPv4 address
                         (default: the system's choice of route)
  --destination ADDRESS  sACN: a receiver's address instead of the
                         universe's multicast group 239.255.x.y;
                         Art-Net: a node's address instead of the
                         interface's directed broadcast
  --priority N           sACN priority, 0..200 (default 100)
  --list-nodes           send one ArtPoll (to --destination, or the
                         broadcast of --interface) and list the Art-Net
                         nodes that answer within 2 s: address, short name,
                         the port addresses they output, long name
sACN streams end with three packets marked Stream_Terminated, and announce
their universe every 10 s (universe discovery).
  -h, --help             print this text
Options that take a value also accept --option=value.

Levels (all channels start at 0; assignments apply in order):
  CHANNELS=LEVEL         CHANNELS: all, a channel 1..512, a range 10-20,
                         or a comma list of those (1,5,9-12)
                         LEVEL: 0..255, or a percentage 0%..100%
  Numbers may be written in hexadecimal with 0x (0xFF).
  Example: pelmar-send --serial A1B2C3 all=0 1-3=255 10,12=50%

Exit status:
  0  done (also after an interruption that closed the adapter cleanly)
  1  a driver call or a network send failed while listing, sending or
     closing (reported once per streak of failing frames)
  2  bad option, value out of range or bad level syntax
  3  no listed adapter matches --serial or --description
  4  the adapter or the network output could not be opened
  5  a line on standard input was rejected (and skipped)
  6  signals or standard input could not be set up or read
  7  the run ended before any frame reached the adapter
  8  --no-reopen: the adapter failed and the run ended there
)";
}
