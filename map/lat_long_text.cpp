/*
 * Splits a signed longitude and latitude into a hemisphere letter and unsigned degree, minute and
 * second parts, then formats each as a popup line ending in the signed decimal value.
 */
#include "map/lat_long_text.h"

#include <cmath>

#include "map/map_geometry.h"

void SplitDegrees(double value, int& degrees, int& minutes, float& seconds) {
    // The value is worked in seconds so that one integer division gives each part: 51.5 becomes
    // 185400, which is 51 degrees with 1800 left, then 30 minutes and 0 seconds.
    double a = std::fabs(value * 3600);
    degrees = mapmath::TruncToInt(a) / 3600;
    a -= static_cast<double>(degrees) * 3600;
    minutes = mapmath::TruncToInt(a) / 60;
    seconds = static_cast<float>(a - static_cast<double>(minutes) * 60);
}

void LatLongText::Set(double longitudeValue, double latitudeValue) {
    longitude = longitudeValue;
    latitude = latitudeValue;
    // Only negative values get S or W, so exactly zero shows as N or E.
    latitudeLetter = latitude < 0 ? 'S' : 'N';
    SplitDegrees(latitude, latitudeDegrees, latitudeMinutes, latitudeSeconds);
    longitudeLetter = longitude < 0 ? 'W' : 'E';
    SplitDegrees(longitude, longitudeDegrees, longitudeMinutes, longitudeSeconds);
}

CString LatLongText::LatitudeText() const {
    CString text;
    text.Format("Lat: %02d\xB0 %02d' %02.2f\" %c  (%f)", latitudeDegrees, latitudeMinutes,
                static_cast<double>(latitudeSeconds), latitudeLetter, latitude);
    return text;
}

CString LatLongText::LongitudeText() const {
    CString text;
    text.Format("Long: %02d\xB0 %02d' %02.2f\" %c  (%f)", longitudeDegrees, longitudeMinutes,
                static_cast<double>(longitudeSeconds), longitudeLetter, longitude);
    return text;
}
