// links: the fixed link addresses of the about box and the credits that go with them, in one
// place so the windows and their tests agree. Plain constants; nothing here owns anything.
//
// The credits name what this build really uses: Qt 6 for the windows, libcurl for HTTP and
// SMTP, libpng (through Qt's image loading) for the pictures, and a Python script of our own
// (tools/draw_pictures.py) for the pictures themselves.
#pragma once

#include <string_view>

namespace quibrel::links {

// The listings provider (the logo, Image1).
inline constexpr std::string_view kProviderHomePage = "http://www.radiotimes.com/";
// The author's update page (Label6, the program icon Image3 and an empty spot of the window).
inline constexpr std::string_view kUpdatePage = "http://www.quibrel.org/";

inline constexpr std::string_view kAuthorEmailAddress = "quibrel@quibrel.org";
// Subject and body stand in the link unencoded, blanks and quotes included (Label4).
inline constexpr std::string_view kAuthorEmail =
    "mailto:quibrel@quibrel.org?subject=Quibrel:&body=Please leave the 'Quibrel:' in the subject";

// The author's donation page at an online payment service, in pounds sterling (Image4).
inline constexpr std::string_view kDonationPage =
    "https://www.paypal.com/cgi-bin/webscr?cmd=_donations&business=quibrel@quibrel.org"
    "&item_name=Quibrel&currency_code=GBP";

// Credits. The badge pics/built_w_indy.png reads "Built with libcurl" (Image2).
inline constexpr std::string_view kNetworkLibraryPage = "https://curl.se/";
// Label2: the toolkit of the windows.
inline constexpr std::string_view kToolkitCredit = "Uses Qt 6";
inline constexpr std::string_view kToolkitPage = "https://www.qt.io/";
// Label3: the PNG library behind Qt's image loading.
inline constexpr std::string_view kPngLibraryCredit = "PNG pictures decoded by libpng";
inline constexpr std::string_view kPngLibraryPage = "http://www.libpng.org/pub/png/libpng.html";
// Label1: the logo and the other pictures come from a script of our own written in Python.
inline constexpr std::string_view kLogoToolCredit = "Logo drawn with Python";
inline constexpr std::string_view kLogoToolPage = "https://www.python.org/";

}  // namespace quibrel::links
