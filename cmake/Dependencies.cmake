# Every library here comes from a package named in packaging/debian-packages.txt.
find_package(PkgConfig REQUIRED)
find_package(benchmark REQUIRED)
find_package(CURL 7.87 REQUIRED)
find_package(fmt REQUIRED)
find_package(GTest REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(LibLZMA 5.4 REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS DBus Svg Test Widgets)
find_package(simdjson REQUIRED)
pkg_check_modules(httplib REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(pipewire REQUIRED IMPORTED_TARGET libpipewire-0.3)
pkg_check_modules(plist REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(secret REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(xcb REQUIRED IMPORTED_TARGET
    xcb xcb-randr xcb-res xcb-screensaver xcb-shape xcb-xinput xcb-xkb xcb-xtest)

add_compile_definitions(QT_NO_KEYWORDS)
