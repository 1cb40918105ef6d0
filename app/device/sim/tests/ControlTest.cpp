// The control socket and the stored state of the simulated devices, without a program: a registry of a
// wired mouse and a receiver, served on a socket in a folder of the test's own.
#include "app/device/sim/ControlServer.h"
#include "app/device/sim/DeviceRegistry.h"
#include "app/device/sim/control/ControlClient.h"
#include "app/device/sim/control/ControlFolder.h"
#include "app/device/sim/control/ControlSocket.h"
#include "app/device/sim/tests/SimTestSupport.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <tuple>
#include <vector>

namespace hidsim {
namespace {

    // Gives each test a folder of its own for the socket and the state file, a pair of devices
    // with their registry, and helpers to change a mouse as a program would and to look at the
    // result through the control socket.
    class ControlTest : public SimTest {
    protected:
        ControlTest()
        {
            // A writable array, because mkdtemp replaces the X characters in place.
            char pattern[] = "/tmp/vextor-control-XXXXXX";
            m_folder = mkdtemp(pattern);
        }
        // Takes along whatever a test leaves behind, such as state files, stale temporary files
        // and the socket.
        ~ControlTest() override { std::filesystem::remove_all(m_folder); }

        // A program's devices: what each keeps is read from the state file, when one is given.
        struct Devices {
            std::shared_ptr<WiredMouse> wired = std::make_shared<WiredMouse>(0x1209, 0x0001);
            std::shared_ptr<Receiver> receiver
                = std::make_shared<Receiver>(0x1209, 0x0002, MouseInfo { .deviceId = "M002", .battery = 80 });
            // Declared after the two devices, so it is destroyed before them.
            DeviceRegistry registry;

            // Both devices are registered before the state file is read, so that what it holds has
            // a place to go. Registering does not plug them; a test does that by request or with
            // PlugAsLeft.
            explicit Devices(const std::string& stateFile = {})
            {
                registry.Add("wired", wired);
                registry.Add("receiver", receiver);
                std::string error;
                if (!stateFile.empty()) {
                    EXPECT_TRUE(registry.UseStateFile(stateFile, error)) << error;
                }
            }
            ~Devices()
            {
                // The bus forgets the devices with the test; their registry goes first.
                for (Device* device : { static_cast<Device*>(wired.get()), static_cast<Device*>(receiver.get()) }) {
                    // A device that is off the bus has an empty path. Tests unplug devices
                    // themselves, so only those still plugged are taken off here.
                    if (!device->Path(kVendorInterface).empty())
                        Bus::Instance().Unplug(*device);
                }
            }
        };

        // An empty device name asks for the state of every registered device. A failed request is
        // reported here with its text, so callers need only look at the keys.
        StateMap Dump(const ControlClient& client, const std::string& device = {})
        {
            StateMap state;
            std::string error;
            EXPECT_TRUE(client.Dump(state, error, device)) << error;
            return state;
        }

        // A write of the program to the mouse, as the device manager sends it.
        static void WriteCommand(Device& device, std::uint8_t command, Bytes payload)
        {
            // Opens and closes a handle of its own, so the reply is left unread and cannot turn up
            // in a later read of the test. The device must be plugged. The assertion leaves only
            // this helper, not the calling test.
            hid_device* handle = Hid().OpenPath(device.Path(kVendorInterface).c_str());
            ASSERT_NE(handle, nullptr);
            auto report = Command(command, std::move(payload));
            EXPECT_EQ(Hid().Write(handle, report.data(), report.size()), 65);
            Hid().Close(handle);
        }
        // The first payload byte holds the current stage in its high half and the number of stages
        // in its low half: 0x24 is stage 2 of 4. The byte after it ends up as x of stage 0.
        static void WriteDpiStages(Device& device, Bytes payload) { WriteCommand(device, 0x03, std::move(payload)); }

        std::string SocketPath() const { return m_folder + "/" + kControlSocketName; }
        std::string StatePath() const { return m_folder + "/" + kStateFileName; }

        std::string m_folder;
    };

    TEST_F(ControlTest, RequestsDriveTheDevicesAndTheDumpShowsWhatTheyKeep)
    {
        Devices devices;
        // Declared after the devices, here and in the other tests, so that the server is gone
        // before the registry it refers to.
        ControlServer server(devices.registry);
        std::string error;
        ASSERT_TRUE(server.Start(SocketPath(), error)) << error;
        const ControlClient client(SocketPath());

        // The unlink comes last so that its effect can be checked directly; the link request that
        // follows restores the state the dump is expected to show.
        for (const char* request : { "plug wired", "plug receiver", "battery receiver 30 1", "unlink receiver" })
            EXPECT_TRUE(client.Send(request).ok) << request;
        EXPECT_FALSE(devices.receiver->IsLinked());
        EXPECT_TRUE(client.Send("link receiver").ok);
        EXPECT_FALSE(devices.wired->Path(kVendorInterface).empty()) << "plugged on the bus";

        const StateMap state = Dump(client);
        // A selection of keys, not the whole dump. The receiver was made with a battery of 80, so
        // the 30 and the charging flag show that the request took effect.
        const std::pair<std::string, std::string> expected[] = {
            { "wired.plugged", "1" },
            { "wired.kind", "wired-mouse" },
            { "wired.vid", "0x1209" },
            { "wired.pid", "0x0001" },
            { "wired.device_id", "M001" },
            { "wired.setting.report_rate", "1" },
            { "wired.setting.dpi.stage0.color", "ff0000" },
            { "receiver.kind", "receiver" },
            { "receiver.linked", "1" },
            { "receiver.battery", "30" },
            { "receiver.charging", "1" },
            { "receiver.firmware_version", "0123" },
        };
        for (const auto& [key, value] : expected) {
            // Stops at a missing key and names it, before the lookup below relies on it.
            ASSERT_TRUE(state.contains(key)) << key;
            EXPECT_EQ(state.at(key), value) << key;
        }
        EXPECT_EQ(Dump(client, "receiver").count("wired.plugged"), 0u) << "the dump of one device";

        // 0x24 splits into index 2 and count 4, and 0x10 is shown in decimal as 16.
        WriteDpiStages(*devices.wired, { 0x24, 0x10, 0x00 });
        const StateMap written = Dump(client, "wired");
        EXPECT_EQ(written.at("wired.setting.dpi.index"), "2");
        EXPECT_EQ(written.at("wired.setting.dpi.count"), "4");
        EXPECT_EQ(written.at("wired.setting.dpi.stage0.x"), "16");
        // The first byte numbers the macro from 1, so 0x01 is stored as macro 0; the other four
        // bytes are its contents, dumped as the digits 30010004.
        WriteCommand(*devices.wired, 0x08, { 0x01, 0x30, 0x01, 0x00, 0x04 });
        EXPECT_EQ(Dump(client, "wired").at("wired.keys.macro.0"), "30010004");
        // Six hexadecimal digits are the three bytes of the first key entry, which storing a macro
        // must not change.
        EXPECT_EQ(Dump(client, "wired").at("wired.keys.table").substr(0, 6), "100100") << "the factory table";

        // The notifications reach the bus as the devices send them.
        const std::string receiverPath = devices.receiver->Path(kVendorInterface);
        // Opened before the notifications are requested, since input goes to the handles open at
        // that time.
        hid_device* handle = Hid().OpenPath(receiverPath.c_str());
        EXPECT_TRUE(client.Send("notify receiver dpi-stage 2 4").ok);
        EXPECT_EQ(Dump(client, "receiver").at("receiver.setting.dpi.index"), "2")
            << "the stage it tells is the one it holds";
        EXPECT_TRUE(client.Send("notify receiver report c00150").ok);
        unsigned char report[65] {};
        ASSERT_EQ(Hid().ReadTimeout(handle, report, sizeof report, 0), 64);
        // The notification packs its numbers like the DPI command: stage 2 and count 4 make 0x24.
        // It is read first because it was sent first.
        EXPECT_EQ(report[0], 0xC2);
        EXPECT_EQ(report[1], 0x24);
        // A raw report keeps the length it was given: c00150 is three bytes and is not filled up
        // to 64.
        ASSERT_EQ(Hid().ReadTimeout(handle, report, sizeof report, 0), 3);
        EXPECT_EQ(report[2], 0x50);
        Hid().Close(handle);

        EXPECT_TRUE(client.Send("unplug wired").ok);
        // An unplugged device stays in the registry, so it can still be dumped, with only its
        // plugged state changed.
        EXPECT_EQ(Dump(client, "wired").at("wired.plugged"), "0");
        // Two of these depend on the state reached above: wired has just been unplugged and
        // receiver is still plugged. Others lie just past a limit: 101 for the battery, 16 for a
        // stage that has to fit in half a byte, c0f with an odd number of digits, and 0e0e with
        // two bytes where one is taken.
        const std::pair<const char*, const char*> refused[] = {
            { "", "requests:" },
            { "jump wired", "requests:" },
            { "plug mouse", "no simulated device is called \"mouse\"" },
            { "unplug wired", "wired is not plugged" },
            { "plug receiver", "receiver is plugged already" },
            { "link wired", "wired has no mouse to link" },
            { "battery receiver 101 0", "0 to 100" },
            { "battery receiver x 0", "two numbers" },
            { "notify receiver dpi-stage 16 4", "0 to 15" },
            { "notify receiver report c0f", "hexadecimal" },
            { "refuse wired 0e0e", "two hexadecimal digits, or none" },
            { "refuse mouse 0e", "no simulated device" },
            { "dump mouse", "no simulated device" },
        };
        for (const auto& [request, problem] : refused) {
            const ControlReply reply = client.Send(request);
            EXPECT_FALSE(reply.ok) << request;
            // Only a part of the text is compared, so the rest of a message can be reworded
            // without touching the table.
            EXPECT_NE(reply.text.find(problem), std::string::npos) << request << ": " << reply.text;
        }
    }

    // A command refused on request is answered as refused and leaves what the mouse keeps; taken back, the next
    // one is carried out. The other commands go on as before meanwhile.
    TEST_F(ControlTest, ARefusedCommandIsAnsweredAsRefusedAndNotCarriedOut)
    {
        Devices devices;
        ControlServer server(devices.registry);
        std::string error;
        ASSERT_TRUE(server.Start(SocketPath(), error)) << error;
        const ControlClient client(SocketPath());
        ASSERT_TRUE(client.Send("plug wired").ok);
        hid_device* handle = Hid().OpenPath(devices.wired->Path(kVendorInterface).c_str());
        ASSERT_NE(handle, nullptr);
        // Sends one command and returns the status byte of its reply. Reading the reply at once
        // keeps the queue empty, so each call sees its own answer; the first byte, which repeats
        // the command, confirms it. A plain EXPECT is used because a lambda that returns a value
        // cannot hold an ASSERT.
        const auto exchange = [&](std::uint8_t command, Bytes payload) {
            auto report = Command(command, std::move(payload));
            EXPECT_EQ(Hid().Write(handle, report.data(), report.size()), 65);
            unsigned char reply[65] {};
            EXPECT_EQ(Hid().ReadTimeout(handle, reply, sizeof reply, 30), 64) << "answered";
            EXPECT_EQ(reply[0], command);
            return reply[1];
        };
        constexpr std::uint8_t kRefused = 0x04;
        constexpr std::uint8_t kAccepted = 0x00;

        ASSERT_TRUE(client.Send("refuse wired 03").ok);
        // The payload asks for four stages while the mouse holds five, so the dump below can tell
        // a refused command from one that was carried out.
        EXPECT_EQ(exchange(0x03, { 0x24, 0x10, 0x00 }), kRefused);
        EXPECT_EQ(Dump(client, "wired").at("wired.setting.dpi.count"), "5") << "not carried out";
        // The refusal holds for command 0x03 alone: 0x02 still sets the report rate to 8.
        EXPECT_EQ(exchange(0x02, { 0x08 }), kAccepted) << "another command";
        EXPECT_EQ(Dump(client, "wired").at("wired.setting.report_rate"), "8");

        ASSERT_TRUE(client.Send("refuse wired none").ok);
        // The same payload as before the refusal was taken back, so the change from 5 to 4 is due
        // to that request.
        EXPECT_EQ(exchange(0x03, { 0x24, 0x10, 0x00 }), kAccepted);
        EXPECT_EQ(Dump(client, "wired").at("wired.setting.dpi.count"), "4");
        Hid().Close(handle);
    }

    TEST_F(ControlTest, WhatTheDevicesKeepSurvivesARestartInTheStateFile)
    {
        {
            // The block ends this set of devices before the next is made, so what the second set
            // knows can only come from the file.
            Devices devices(StatePath());
            // With no file yet there is nothing left from before, and the devices get plugged; the
            // writes below need the wired mouse on the bus.
            devices.registry.PlugAsLeft();
            // 0x13 is stage 1 of 3, and x of stage 0 becomes 0x20.
            WriteDpiStages(*devices.wired, { 0x13, 0x20, 0x00 });
            // Nine entries of three bytes each; the first becomes 0x70, 0x00, 0x00 and the rest
            // are zero.
            Bytes keyTable(27, 0);
            keyTable[0] = 0x70;
            WriteCommand(*devices.wired, 0x09, keyTable);
            WriteCommand(*devices.wired, 0x08, { 0x03, 0x30, 0x01, 0x00, 0x04 });
            std::string error;
            ASSERT_TRUE(devices.registry.SetBattery("receiver", 42, 1, error));
            ASSERT_TRUE(devices.registry.SetLinked("receiver", false, error));
            // Comes after the writes, which need an open node. Being unplugged is itself part of
            // what has to survive.
            ASSERT_TRUE(devices.registry.Unplug("wired", error));
        }
        struct stat status { };
        ASSERT_EQ(stat(StatePath().c_str(), &status), 0);
        // Read and write for the owner, nothing for the group or others.
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        // A write killed before its rename leaves its temporary file; a name that only looks like one stays.
        const std::string stale = StatePath() + ".tmp-Ab12Cd";
        // One character short: the temporary name above ends in six characters after the dash,
        // this one in five.
        const std::string foreign = StatePath() + ".tmp-Ab12C";
        std::ofstream(stale) << "wired.plugged=1\n";
        std::ofstream(foreign) << "x";

        // The sweep and the reading both happen in this constructor, ahead of PlugAsLeft. The
        // stale file says that the mouse is plugged, so the unplugged state checked below also
        // shows that its contents were not taken.
        Devices restarted(StatePath());
        EXPECT_FALSE(std::filesystem::exists(stale)) << "swept at the next start";
        EXPECT_TRUE(std::filesystem::exists(foreign));
        restarted.registry.PlugAsLeft();
        EXPECT_TRUE(restarted.wired->Path(kVendorInterface).empty()) << "left unplugged";
        EXPECT_FALSE(restarted.receiver->Path(kVendorInterface).empty());
        EXPECT_EQ(restarted.wired->GetMouse().Settings().dpiIndex, 1);
        EXPECT_EQ(restarted.wired->GetMouse().Settings().dpiCount, 3);
        EXPECT_EQ(restarted.wired->GetMouse().Settings().dpi[0].x, 0x20);
        EXPECT_EQ(restarted.wired->GetMouse().Keys().KeyEntry(0), (MouseKeys::Entry { 0x70, 0x00, 0x00 }));
        // Written as macro 3 and found at index 2, as the command counts from 1 and the store from
        // 0.
        EXPECT_EQ(restarted.wired->GetMouse().Keys().Macro(2), (Bytes { 0x30, 0x01, 0x00, 0x04 }))
            << "the key table and the macros are kept too";
        EXPECT_FALSE(restarted.receiver->IsLinked());
        EXPECT_EQ(restarted.receiver->GetMouse().Info().battery, 42);
        EXPECT_EQ(restarted.receiver->GetMouse().Info().charging, 1);
        EXPECT_EQ(restarted.receiver->GetMouse().Info().deviceId, "M002") << "what the device is stays as made";
    }

    TEST_F(ControlTest, AnUnusableStateFileIsMovedAsideAndTheDevicesStartAsMade)
    {
        // A line without an equals sign, an empty key and a key with a space in it. One bad line
        // rejects the whole file: the first text starts with a valid wired.plugged=0, and yet the
        // mouse is plugged below.
        for (const char* contents : { "wired.plugged=0\nnot a line\n", "=1\n", "wired setting=00\n" }) {
            // The temporary stream closes at the end of the statement, so the file is complete
            // before the registry reads it.
            std::ofstream(StatePath()) << contents;
            DeviceRegistry registry;
            auto wired = std::make_shared<WiredMouse>(0x1209, 0x0001);
            registry.Add("wired", wired);
            std::string error;
            EXPECT_FALSE(registry.UseStateFile(StatePath(), error)) << contents;
            EXPECT_NE(error.find(StatePath()), std::string::npos) << error;
            // From the second round on a file of this name is there already, so moving aside has
            // to work over an earlier one.
            EXPECT_TRUE(std::filesystem::exists(StatePath() + ".unreadable"));
            EXPECT_FALSE(std::filesystem::exists(StatePath()));
            registry.PlugAsLeft();
            EXPECT_FALSE(wired->Path(kVendorInterface).empty()) << "plugged, as made";
            // No Devices object cleans up in this loop, so the mouse is taken off the bus before
            // the next round plugs its like.
            Bus::Instance().Unplug(*wired);
        }
        // Values out of their range are passed over; the rest is taken.
        std::ofstream(StatePath()) << "wired.battery=300\nwired.charging=1\nwired.setting.report_rate=0z\n"
                                      "wired.setting.sleep.time=30\n";
        Devices devices(StatePath());
        // 300 is above the limit of 100, so the battery stays as made, and 0z is no number, so the
        // report rate stays at the factory value. The sleep time of 30 is taken, and read as
        // decimal.
        EXPECT_EQ(devices.wired->GetMouse().Info().battery, 100);
        EXPECT_EQ(devices.wired->GetMouse().Info().charging, 1);
        EXPECT_EQ(devices.wired->GetMouse().Settings().reportRate, MouseSettings::Factory().reportRate);
        EXPECT_EQ(devices.wired->GetMouse().Settings().sleepTime, 30);
    }

    TEST_F(ControlTest, TheSocketIsTheUsersAloneAndServedByOneProgram)
    {
        Devices devices;
        ControlServer server(devices.registry);
        std::string error;
        ASSERT_TRUE(server.Start(SocketPath(), error)) << error;
        struct stat status { };
        ASSERT_EQ(stat(SocketPath().c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);

        // A second server in the same process plays the other program. Its failed start must
        // neither remove nor replace the socket that the first one is serving.
        ControlServer second(devices.registry);
        EXPECT_FALSE(second.Start(SocketPath(), error));
        EXPECT_NE(error.find("another program serves it"), std::string::npos) << error;
        EXPECT_TRUE(ControlClient(SocketPath()).Send("dump").ok) << "the first one still serves";
        server.Stop();
        // Stopping removes the socket file too, so a later client fails to connect.
        EXPECT_FALSE(std::filesystem::exists(SocketPath()));
        EXPECT_FALSE(ControlClient(SocketPath()).Send("dump").ok);

        // A socket left by a program that was killed is taken over.
        {
            const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", SocketPath().c_str());
            // Binding creates the file and closing the descriptor does not remove it. What is left
            // is a socket on which nobody listens, as after a killed program.
            ASSERT_EQ(bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            close(stale);
        }
        // The server whose start failed earlier can be started again once nothing serves the path.
        EXPECT_TRUE(second.Start(SocketPath(), error)) << error;
        EXPECT_TRUE(ControlClient(SocketPath()).Send("dump").ok);
        second.Stop();

        std::ofstream(SocketPath()) << "a file";
        // Only a leftover socket may be replaced. For an ordinary file the start fails, so that a
        // wrong path costs nobody their data.
        EXPECT_FALSE(server.Start(SocketPath(), error));
        EXPECT_TRUE(std::filesystem::exists(SocketPath())) << "what is not a socket is left alone";
    }

    // Clients that connect and send nothing, or half a line, hold up no other; each gets its answer once its
    // line is whole, and one that never completes it is told when its time is up.
    TEST_F(ControlTest, IdleClientsHoldUpNoOther)
    {
        Devices devices;
        ControlServer server(devices.registry);
        std::string error;
        ASSERT_TRUE(server.Start(SocketPath(), error)) << error;
        sockaddr_un address {};
        ASSERT_TRUE(SocketAddress(SocketPath(), address));
        // Keeps the connections open to the end of the test; a closed one would no longer be an
        // idle client.
        std::vector<std::unique_ptr<SocketHandle>> idle;
        for (int i = 0; i < 7; ++i) {
            idle.push_back(std::make_unique<SocketHandle>(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)));
            ASSERT_EQ(connect(idle.back()->Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        }
        // Half a request without its line end. The server has to keep these two characters until
        // the rest arrives.
        ASSERT_TRUE(WriteAll(idle[0]->Get(), "du"));

        // Far below the time an idle client is given, let alone seven of them.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(ControlClient(SocketPath()).Send("dump").ok);
        // Half the time given to one idle client, so a server that waited for even one of the
        // seven before answering would fail here.
        EXPECT_LT(
            std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ControlServer::kClientTimeoutMs / 2));

        // Completes the line to "dump wired", which is answered although other clients were served
        // in between.
        ASSERT_TRUE(WriteAll(idle[0]->Get(), "mp wired\n"));
        std::string answer;
        SetReceiveTimeout(idle[0]->Get(), ControlClient::kReplyTimeoutMs);
        ASSERT_TRUE(ReadAll(idle[0]->Get(), answer, kMaxReplyLength));
        EXPECT_TRUE(answer.starts_with(kReplyOk)) << answer;
        EXPECT_NE(answer.find("wired.plugged="), std::string::npos) << answer;

        answer.clear();
        // This client has sent nothing, so its answer comes only when the server gives up on it.
        // The time-out set here must outlast what remains of that wait.
        SetReceiveTimeout(idle[1]->Get(), ControlClient::kReplyTimeoutMs);
        ASSERT_TRUE(ReadAll(idle[1]->Get(), answer, kMaxReplyLength));
        EXPECT_TRUE(answer.starts_with(kReplyError)) << answer;
    }

    TEST_F(ControlTest, TheControlFolderIsPrivateToTheUser)
    {
        const char* saved = std::getenv("XDG_RUNTIME_DIR");
        // Copied, because the pointer from getenv may not survive the setenv below. The pointer
        // itself is later only compared with null, to tell an unset variable from an empty one.
        const std::string previous = saved ? saved : "";
        const char* savedTemporary = std::getenv("TMPDIR");
        const std::string previousTemporary = savedTemporary ? savedTemporary : "";
        setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
        std::string folder;
        std::string error;
        ASSERT_TRUE(ControlFolder(folder, error)) << error;
        // A search from the back limited to position 0 finds the text only at the start, so this
        // tests for a prefix.
        EXPECT_EQ(folder.rfind(m_folder + "/", 0), 0u);
        struct stat status { };
        // Unlike stat, lstat does not follow a link, so the mode is that of the entry itself.
        ASSERT_EQ(lstat(folder.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700u);

        std::filesystem::remove(folder);
        // With false as the last argument the folder is looked for but not created.
        EXPECT_FALSE(ControlFolder(folder, error, false)) << "a client makes none";
        EXPECT_FALSE(std::filesystem::exists(folder));
        ASSERT_TRUE(ControlFolder(folder, error)) << error;
        // Opens the existing folder to others for reading. It is then refused, not quietly set
        // back to 0700.
        chmod(folder.c_str(), 0755);
        EXPECT_FALSE(ControlFolder(folder, error));
        EXPECT_NE(error.find("not a folder of this user's alone"), std::string::npos);
        std::filesystem::remove(folder);
        // The target was made by mkdtemp, belongs to this user and has mode 0700, so being a link
        // is the one thing that can get it refused.
        std::filesystem::create_directory_symlink(m_folder, folder);
        EXPECT_FALSE(ControlFolder(folder, error)) << "a link is not taken for the folder";
        std::filesystem::remove(folder);

        // A relative path is passed over and the temporary folder is used. There the name ends in
        // the user's number, which keeps users apart in a folder they may share.
        setenv("XDG_RUNTIME_DIR", "relative/folder", 1);
        setenv("TMPDIR", m_folder.c_str(), 1);
        ASSERT_TRUE(ControlFolder(folder, error)) << error;
        EXPECT_EQ(folder, m_folder + "/vextor-mouse-simulated-" + std::to_string(getuid()));
        for (const auto& [name, value, set] : { std::tuple { "XDG_RUNTIME_DIR", previous, saved != nullptr },
                 std::tuple { "TMPDIR", previousTemporary, savedTemporary != nullptr } }) {
            // A variable that was not set before is removed again, not left behind as an empty
            // one.
            if (set)
                setenv(name, value.c_str(), 1);
            else
                unsetenv(name);
        }
    }

}
}
