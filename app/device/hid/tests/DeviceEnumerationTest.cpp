/*
 * Runs HidDeviceManager against simulated mice and receivers and checks which interfaces it opens,
 * records and picks as current. A test plugs devices into the shared Bus, enumerates through
 * Refresh or EnumerateDevice, then compares the manager's records and log with the opens, closes
 * and writes the Bus counted. Devices must be plugged and faults set before the enumeration that
 * is to see them. The closing table tests need no device: they fill the supported-device table and
 * look types up in it.
 */
#include "app/device/hid/tests/HidTestSupport.h"
#include "app/device/hid/tests/NotPermittedBackend.h"

#include <optional>
#include <string>

using hidsim::Bus;
using hidsim::Collection;
using hidsim::Event;
using hidsim::InterfaceLayout;
using hidsim::kVendorInterface;

namespace hidtest {
namespace {

    // A wired layout whose vendor interface lists the given collections.
    std::vector<InterfaceLayout> WiredLayoutWithVendor(std::vector<Collection> collections)
    {
        // Starting from the default layout keeps the mouse's other interfaces as they are; just
        // the vendor interface's collections are replaced.
        auto layout = hidsim::WiredMouse::DefaultLayout();
        layout[kVendorInterface].collections = std::move(collections);
        return layout;
    }

    // A plain {} stands for a wired mouse with supported ids, and an empty layout selects the
    // default one for its kind. Setting receiver does not change pid, so receiver cases give both.
    struct Plugged {
        bool receiver = false;
        std::uint16_t pid = kWiredPid;
        std::vector<InterfaceLayout> layout = {};
        std::uint16_t vid = kVid;
    };

    // One expected record. The position in the kept list is the expected record index, while
    // device points back into the plugged list; the two differ when an earlier device is left out.
    struct Kept {
        size_t device; // index into the plugged devices
        int connection;
        int deviceType;
    };

    // hasWired is the YES or NO expected in the log line that ends the enumeration; it is stated
    // per case, not derived from kept.
    struct EnumerationCase {
        const char* name;
        std::vector<Plugged> devices;
        std::vector<Kept> kept;
        bool hasWired;
    };

    // GoogleTest finds this overload by argument-dependent lookup and prints the case name in
    // failure messages instead of a dump of the struct.
    void PrintTo(const EnumerationCase& c, std::ostream* os) { *os << c.name; }

    class DeviceEnumerationTest : public ManagerTest, public testing::WithParamInterface<EnumerationCase> { };

    TEST_P(DeviceEnumerationTest, KeepsExactlyTheCommandInterfaces)
    {
        const EnumerationCase& c = GetParam();
        // Holds every plugged device, also those expected to be ignored, so that Kept::device can
        // index it directly.
        std::vector<std::shared_ptr<hidsim::Device>> devices;
        for (const Plugged& plugged : c.devices) {
            std::shared_ptr<hidsim::Device> device;
            if (plugged.receiver) {
                auto layout = plugged.layout.empty() ? hidsim::Receiver::DefaultLayout() : plugged.layout;
                device = std::make_shared<hidsim::Receiver>(
                    plugged.vid, plugged.pid, hidsim::MouseInfo {}, true, std::uint16_t { 0x0100 }, layout);
            } else {
                auto layout = plugged.layout.empty() ? hidsim::WiredMouse::DefaultLayout() : plugged.layout;
                device = std::make_shared<hidsim::WiredMouse>(
                    plugged.vid, plugged.pid, hidsim::MouseInfo {}, std::uint16_t { 0x0100 }, layout);
            }
            Bus::Instance().Plug(device);
            devices.push_back(device);
        }

        Refresh();

        const auto records = m_manager.GetRecords();
        // Has to be an ASSERT: the loop below indexes c.kept by record position and would run past
        // its end if there were extra records.
        ASSERT_EQ(records.size(), c.kept.size());
        for (size_t i = 0; i < records.size(); ++i) {
            const Kept& kept = c.kept[i];
            const std::string path = devices[kept.device]->Path(kVendorInterface);
            EXPECT_EQ(records[i].index, static_cast<int>(i));
            EXPECT_EQ(records[i].path, path);
            EXPECT_EQ(records[i].vid, devices[kept.device]->VendorId());
            EXPECT_EQ(records[i].pid, devices[kept.device]->ProductId());
            EXPECT_EQ(records[i].connection, kept.connection);
            EXPECT_EQ(records[i].deviceType, kept.deviceType);
            EXPECT_EQ(records[i].state, kRecordOnline);
            EXPECT_EQ(records[i].release, 0x0100u);
            EXPECT_EQ(records[i].handle, nullptr) << "copies carry no handle";
            EXPECT_EQ(Bus::Instance().Count(Event::Kind::Open, path), 1) << "a node is opened once";
            EXPECT_EQ(Bus::Instance().OpenHandles(path), 1);
        }
        // Together with the count of one open per kept path, this total proves that no other path
        // was opened, so ignored devices are not even tried.
        EXPECT_EQ(Bus::Instance().Count(Event::Kind::Open), static_cast<int>(c.kept.size()));
        EXPECT_TRUE(LogContains("========== EnumerateDevice Complete! Total=" + std::to_string(c.kept.size())
            + ", HasUSB=" + (c.hasWired ? "YES" : "NO") + " =========="));
        EXPECT_TRUE(Bus::Instance().Violations().empty());
    }

    const Collection kWiredVendor = hidsim::kWiredVendor;
    const Collection kReceiverVendor = hidsim::kReceiverVendor;

    // Records follow plugging order, so in "Both" the receiver is record 0 although the cable is
    // preferred elsewhere. "UnsupportedIds" fails once on the product id and once on the vendor
    // id. In "UnsupportedBesideSupported" device 1 becomes record 0. "SkippedUsagePages" lists
    // four usages that do not make a command interface, so the mouse is dropped despite its
    // supported ids. In the last two cases one path appears under several collections and must
    // still give a single record; the one with both command usages counts as a receiver, hence
    // HasUSB=NO.
    INSTANTIATE_TEST_SUITE_P(InterfaceSets, DeviceEnumerationTest,
        testing::Values(EnumerationCase { "WiredOnly", { {} }, { { 0, kConnectionWired, kModelType } }, true },
            EnumerationCase { "ReceiverOnly", { { .receiver = true, .pid = kReceiverPid } },
                { { 0, kConnectionReceiver, kModelType } }, false },
            // With a cable present the receiver is opened but not asked for its information block.
            EnumerationCase { "Both", { { .receiver = true, .pid = kReceiverPid }, {} },
                { { 0, kConnectionReceiver, kDeviceTypeUnknown }, { 1, kConnectionWired, kModelType } }, true },
            EnumerationCase { "UnsupportedIds",
                { { .pid = 0x0099 }, { .receiver = true, .pid = kReceiverPid, .vid = 0x1234 } }, {}, false },
            EnumerationCase { "UnsupportedBesideSupported", { { .pid = 0x0099 }, {} },
                { { 1, kConnectionWired, kModelType } }, true },
            EnumerationCase { "SkippedUsagePages",
                { { .layout = WiredLayoutWithVendor(
                        { { 0xFF00, 0x0001 }, { 0xFF01, 0x0011 }, { 0x0001, 0x0002 }, { 0xFFEF, 0x0000 } }) } },
                {}, false },
            EnumerationCase { "PathListedTwiceWithTheSameUsage",
                { { .layout = WiredLayoutWithVendor({ kWiredVendor, kWiredVendor }) } },
                { { 0, kConnectionWired, kModelType } }, true },
            EnumerationCase { "PathListedForBothCommandUsages",
                { { .receiver = true,
                    .pid = kReceiverPid,
                    .layout = WiredLayoutWithVendor({ kReceiverVendor, hidsim::kOtherVendor, kWiredVendor }) } },
                { { 0, kConnectionReceiver, kModelType } }, false }),
        [](const testing::TestParamInfo<EnumerationCase>& info) { return std::string(info.param.name); });

    using ManagerEnumerationTest = ManagerTest;

    // The receiver is plugged first and becomes record 0, so the wired mouse must win as the
    // current device by its connection and not by its place in the list.
    TEST_F(ManagerEnumerationTest, WiredAndReceiverReadOnlyTheWiredInformation)
    {
        auto receiver = PlugReceiver();
        auto wired = PlugWired();
        Refresh();
        EXPECT_TRUE(receiver->Written(kVendorInterface).empty());
        // One write is the single request for the information block; a second would mean that the
        // answered request was repeated.
        ASSERT_EQ(wired->Written(kVendorInterface).size(), 1u);
        EXPECT_TRUE(LogContains("Step 2: USB device found, SKIP reading 2.4G details (reduce HID traffic)"));
        EXPECT_TRUE(LogContains("  [0] 2.4G device - SKIP (USB exists)"));
        EXPECT_TRUE(LogContains("  [1] DeviceId: M001, DeviceType: 7"));
        EXPECT_TRUE(LogContains("  Found [0]: VID=0x1209, PID=0x0002, Mode=2.4G"));
        EXPECT_EQ(m_manager.GetConnectionType(), kConnectionWired);
        EXPECT_EQ(m_manager.GetCurrentHandle(), m_manager.GetCurrentHandle());
        DeviceRecord current;
        ASSERT_TRUE(m_manager.GetCurrentRecord(current));
        EXPECT_EQ(current.path, wired->Path(kVendorInterface));
    }

    // Dropping one reply makes the first request fail and the second succeed. Dropping two uses up
    // both attempts: the type stays unknown, but the record is kept.
    TEST_F(ManagerEnumerationTest, InformationBlockIsAskedTwiceHalfASecondApart)
    {
        auto wired = PlugWired({ .deviceId = "M001", .sensorId = 38 });
        wired->SetFaults({ .dropReplies = 1 });
        Refresh();
        EXPECT_EQ(m_sleeps, std::vector<DWORD> { 500 });
        auto records = m_manager.GetRecords();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].deviceType, kModelType);
        EXPECT_EQ(records[0].deviceId, CString(L"M001"));
        EXPECT_EQ(records[0].info[DeviceInfoLayout::kSensorId], 38);
        EXPECT_EQ(records[0].info[DeviceInfoLayout::kLinkState], 1);

        // Without this the pause of the first Refresh would still be in the list, and the
        // comparison below would see two entries.
        m_sleeps.clear();
        wired->SetFaults({ .dropReplies = 2 });
        Refresh();
        // Still a single pause: after the second lost reply there is no further wait.
        EXPECT_EQ(m_sleeps, std::vector<DWORD> { 500 });
        records = m_manager.GetRecords();
        ASSERT_EQ(records.size(), 1u) << "an unidentified interface stays in the list";
        EXPECT_EQ(records[0].deviceType, kDeviceTypeUnknown);
        // The first Refresh had filled this block with M001's data. An empty block shows that
        // nothing of it survives into the unidentified record.
        EXPECT_EQ(records[0].info, DeviceInfoBlock {});
    }

    // A failed open leaves no trace in the records or as a "Found" log line. With no record left,
    // the connection type is -1 and the current handle is null.
    TEST_F(ManagerEnumerationTest, InterfaceThatFailsToOpenIsSkippedSilently)
    {
        auto wired = PlugWired();
        wired->SetFaults({ .failOpen = true });
        Refresh();
        EXPECT_TRUE(m_manager.GetRecords().empty());
        EXPECT_FALSE(LogContains("Found"));
        EXPECT_EQ(m_manager.GetConnectionType(), -1);
        EXPECT_EQ(m_manager.GetCurrentHandle(), nullptr);
    }

    // Without the device rule a supported mouse is listed but this user may not open it: told apart from an open
    // that fails for another reason, until an enumeration opens the mouse.
    TEST_F(ManagerEnumerationTest, AMouseThisUserMayNotOpenIsToldApartFromAFailedOpen)
    {
        auto wired = PlugWired();
        // The mouse stays plugged into the Bus; just the backend through which the manager reaches
        // it is swapped, and it is swapped back below.
        m_manager.SetBackend(NotPermittedBackend::Instance());
        Refresh();
        EXPECT_TRUE(m_manager.GetRecords().empty());
        EXPECT_TRUE(m_manager.AccessDenied());
        EXPECT_TRUE(LogContains("Not permitted to open VID=0x1209, PID=0x0001"));

        m_manager.SetBackend(hidsim::SimulatedHidBackend::Instance());
        wired->SetFaults({ .failOpen = true });
        Refresh();
        // The refusal of the previous enumeration must not linger: this run ends in an ordinary
        // open failure, so the flag has to be false again.
        EXPECT_FALSE(m_manager.AccessDenied()) << "a node that fails to open is not one this user may not open";

        // Clearing the faults lets the open succeed, which completes the three outcomes: refused,
        // failed and opened.
        wired->SetFaults({});
        Refresh();
        EXPECT_EQ(m_manager.GetRecords().size(), 1u);
        EXPECT_FALSE(m_manager.AccessDenied());
    }

    // Both interfaces are open after Refresh, so the first CloseAll must produce exactly two Close
    // events. The second call finds an empty list and must add none, since closing a handle twice
    // would be a use after close.
    TEST_F(ManagerEnumerationTest, CloseAllClosesOnceAndEmptiesTheList)
    {
        auto wired = PlugWired();
        auto receiver = PlugReceiver();
        Refresh();
        ASSERT_NE(m_manager.GetCurrentHandle(), nullptr);
        m_manager.CloseAll();
        EXPECT_EQ(m_manager.GetOpenFlag(), 0);
        EXPECT_TRUE(m_manager.GetRecords().empty());
        EXPECT_EQ(m_manager.GetCurrentHandle(), nullptr);
        EXPECT_EQ(Bus::Instance().Count(Event::Kind::Close), 2);
        m_manager.CloseAll();
        EXPECT_EQ(Bus::Instance().Count(Event::Kind::Close), 2);
        EXPECT_TRUE(Bus::Instance().Violations().empty());
    }

    // Enumerates twice with no CloseAll between, so the second run meets a path that is already
    // open. One record and one open handle must remain; a second handle on the path would be left
    // behind when the records are closed.
    TEST_F(ManagerEnumerationTest, EnumeratingAgainNeverOpensAnOpenPathTwice)
    {
        auto wired = PlugWired();
        m_manager.EnumerateDevice();
        m_manager.EnumerateDevice();
        EXPECT_EQ(m_manager.GetRecords().size(), 1u);
        EXPECT_EQ(Bus::Instance().OpenHandles(wired->Path(kVendorInterface)), 1);
        // The flag was never set, yet the records are closed.
        m_manager.CloseAll();
        EXPECT_EQ(Bus::Instance().OpenHandles(wired->Path(kVendorInterface)), 0);
    }

    // Marking a record offline does not touch the current choice; the choice is made anew when
    // SetCurrentDeviceType runs. That is why the handle survives the state change and becomes null
    // after the type is set again.
    TEST_F(ManagerEnumerationTest, ReceiverWhoseMouseIsOfflineGivesNoHandle)
    {
        auto receiver = PlugReceiver();
        Refresh();
        ASSERT_NE(m_manager.GetCurrentHandle(), nullptr);
        m_manager.SetRecordState(kModelType, kConnectionReceiver, kRecordOffline);
        EXPECT_NE(m_manager.GetCurrentHandle(), nullptr) << "the choice is kept until the type is set again";
        m_manager.SetCurrentDeviceType(kModelType);
        EXPECT_EQ(m_manager.GetCurrentHandle(), nullptr);
        // An offline mouse still reports its receiver connection, so callers can tell it from a
        // type with no record, for which -1 is returned as with type 99 below.
        EXPECT_EQ(m_manager.GetConnectionType(), kConnectionReceiver);
        DeviceRecord current;
        EXPECT_FALSE(m_manager.GetCurrentRecord(current));
        m_manager.SetCurrentDeviceType(99);
        EXPECT_EQ(m_manager.GetConnectionType(), -1);
    }

    // Calls EnumerateDevice directly, which leaves the open flag unset. The first query therefore
    // fails although the wired record exists, and setting the flag alone makes the same query
    // succeed.
    TEST_F(ManagerEnumerationTest, ReleaseNumberNeedsTheOpenFlagAndAConnection)
    {
        auto wired = PlugWired();
        std::uint32_t release = 0;
        m_manager.EnumerateDevice();
        EXPECT_FALSE(m_manager.GetReleaseNumber(release, kConnectionWired));
        m_manager.SetOpenFlag(1);
        EXPECT_TRUE(m_manager.GetReleaseNumber(release, kConnectionWired));
        EXPECT_EQ(release, 0x0100u);
        // The flag is set now, so this failure comes from the connection: no receiver was plugged
        // in.
        EXPECT_FALSE(m_manager.GetReleaseNumber(release, kConnectionReceiver));
    }

    // Runs without an enumeration first, so the interface must be found from the vendor and
    // product ids alone. The handle is kept apart from the records, and the test closes it itself
    // through CloseInterface.
    TEST_F(ManagerEnumerationTest, OpensTheBootloaderInterfaceOfTheGivenIds)
    {
        auto wired = PlugWired();
        hid_device* bootloader = m_manager.OpenBootloaderInterface(kVid, kWiredPid);
        ASSERT_NE(bootloader, nullptr);
        EXPECT_EQ(Bus::Instance().OpenHandles(wired->Path(hidsim::kBootloaderInterface)), 1);
        m_manager.SetBootloaderHandle(bootloader);
        EXPECT_EQ(m_manager.GetBootloaderHandle(), bootloader);
        m_manager.CloseInterface(bootloader);
        // Just the wired mouse is plugged in, so the receiver's product id matches no interface
        // and gives null.
        EXPECT_EQ(m_manager.OpenBootloaderInterface(kVid, kReceiverPid), nullptr);
    }

    // The table is given in insertion order, which matters to the result. An expected value of 0
    // means that no entry matched.
    struct LookupCase {
        const char* name;
        std::vector<SupportedDeviceEntry> table;
        int vid;
        int pid;
        const wchar_t* deviceId;
        int expected;
    };

    void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

    class LookupDeviceTypeTest : public testing::TestWithParam<LookupCase> {
    protected:
        // Declared before the manager, so it is constructed first and destroyed after the manager
        // is gone.
        CleanBus m_cleanBus;
        HidDeviceManager m_manager;
    };

    TEST_P(LookupDeviceTypeTest, WalksTheTableInOrder)
    {
        for (const auto& entry : GetParam().table)
            m_manager.AddSupportedDevice(entry);
        EXPECT_EQ(m_manager.LookupDeviceType(GetParam().vid, GetParam().pid, GetParam().deviceId), GetParam().expected);
    }

    // The first two cases hold the same entries in opposite order: the exact AB12 entry wins with
    // type 5 when it comes first, while a leading empty entry accepts the mouse before AB12 is
    // reached. An entry shorter than four characters, such as AB1, is not compared as a prefix: it
    // accepts even ZZZZ. A four-character entry that differs, also just by case, is passed over
    // and the walk goes on. Vendor and product ids must match even for an entry with an empty
    // device id.
    INSTANTIATE_TEST_SUITE_P(Tables, LookupDeviceTypeTest,
        testing::Values(
            LookupCase { "FourCharacterEntryFirst",
                { Supported(kWiredPid, 5, 0, L"AB12"), Supported(kWiredPid, 6, 0, L"") }, kVid, kWiredPid, L"AB12", 5 },
            LookupCase { "EmptyEntryFirst", { Supported(kWiredPid, 6, 0, L""), Supported(kWiredPid, 5, 0, L"AB12") },
                kVid, kWiredPid, L"AB12", kDeviceTypeAnyMouse },
            LookupCase { "ShortEntryAcceptsAnyMouse", { Supported(kWiredPid, 6, 0, L"AB1") }, kVid, kWiredPid, L"ZZZZ",
                kDeviceTypeAnyMouse },
            LookupCase { "OtherIdsPassedOver",
                { Supported(kWiredPid, 5, 0, L"AB12"), Supported(kWiredPid, 8, 0, L"CD34") }, kVid, kWiredPid, L"CD34",
                8 },
            LookupCase { "CaseSensitive", { Supported(kWiredPid, 5, 0, L"AB12") }, kVid, kWiredPid, L"ab12", 0 },
            LookupCase { "OtherProduct", { Supported(kWiredPid, 5, 0, L"") }, kVid, kReceiverPid, L"AB12", 0 },
            LookupCase { "OtherVendor", { Supported(kWiredPid, 5, 0, L"") }, 0x1234, kWiredPid, L"AB12", 0 },
            LookupCase { "EmptyTable", {}, kVid, kWiredPid, L"AB12", 0 }),
        [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

}
}
