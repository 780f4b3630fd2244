"""Furnishes python-dbusmock's NetworkManager: on "Home", with "Office" stronger and "Cafe" saved but switched off.

A join of "Office" succeeds and one of its second access point fails; left to choose, it joins "Home". Every call is
in the mock's own log.
"""
import dbus
import dbusmock

NAME = "org.freedesktop.NetworkManager"
DEVICE = NAME + ".Device"
WIRELESS = DEVICE + ".Wireless"
ACTIVATED, INFRASTRUCTURE = 100, 2

bus = dbus.SystemBus()


def mock(path):
    return dbus.Interface(bus.get_object(NAME, path), dbusmock.MOCK_IFACE)


control = mock("/org/freedesktop")
device = control.AddWiFiDevice("wlan0", "wlan0", ACTIVATED)
access_points = {
    name: control.AddAccessPoint(device, name, ssid, address, INFRASTRUCTURE, megahertz, 5400, strength, 0)
    for name, ssid, address, megahertz, strength in [
        ("home", "Home", "AA:00:00:00:00:01", 2437, 35),
        ("office", "Office", "BB:00:00:00:00:01", 5180, 70),
        ("broken", "Office", "BB:00:00:00:00:02", 5955, 20),
        ("cafe", "Cafe", "CC:00:00:00:00:01", 2412, 100),
    ]
}
for ssid in "Home", "Office", "Cafe":
    saved = dbus.Interface(bus.get_object(NAME, control.AddWiFiConnection(device, ssid, ssid, "")),
                           NAME + ".Settings.Connection")
settings = saved.GetSettings()
settings["connection"]["autoconnect"] = False
saved.Update(settings)

# What the template lacks.
mock(device).AddProperty(WIRELESS, "ActiveAccessPoint", dbus.ObjectPath(access_points["home"]))
mock(device).AddProperty(WIRELESS, "LastScan", dbus.Int64(1))
mock(device).AddProperty(DEVICE, "Autoconnect", True)
mock(device).AddMethod(WIRELESS, "RequestScan", "a{sv}", "",
                       f"self.Set('{WIRELESS}', 'LastScan', dbus.Int64(self.Get('{WIRELESS}', 'LastScan') + 1))")
mock(device).AddMethod(DEVICE, "Disconnect", "", "",
                       f"self.Set('{WIRELESS}', 'ActiveAccessPoint', dbus.ObjectPath('/'))\n"
                       f"self.Set('{DEVICE}', 'Autoconnect', False)")
for name, state in ("home", 2), ("office", 2), ("broken", 4):
    control.AddObject("/attempts/" + name, NAME + ".Connection.Active", {"State": dbus.UInt32(state)},
                      dbus.Array([], signature="(ssss)"))
mock("/org/freedesktop/NetworkManager").AddMethod(
    NAME, "ActivateConnection", "ooo", "o",
    f"target = dbus.ObjectPath('{access_points['home']}') if args[2] == '/' else args[2]\n"
    "ret = '/attempts/' + target.rsplit('/', 1)[1]\n"
    f"if not ret.endswith('broken'): objects[args[1]].Set('{WIRELESS}', 'ActiveAccessPoint', target)")
