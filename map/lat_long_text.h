// LatLongText: a longitude and a latitude in degrees as the degree, minute and second texts of
// the map's popups ("Lat: 51° 30' 0.00" N  (51.500000)"). SplitDegrees splits one value.
#pragma once

#include "classlib/cstring.h"

// |value| in whole degrees, minutes and the seconds left over; the sign is dropped.
void SplitDegrees(double value, int& degrees, int& minutes, float& seconds);

struct LatLongText {
    int longitudeDegrees = 0;
    int longitudeMinutes = 0;
    float longitudeSeconds = 0;
    char longitudeLetter = 'E';
    int latitudeDegrees = 0;
    int latitudeMinutes = 0;
    float latitudeSeconds = 0;
    char latitudeLetter = 'N';
    double longitude = 0;
    double latitude = 0;

    void Set(double longitudeDegreesValue, double latitudeDegreesValue);
    CString LatitudeText() const;
    CString LongitudeText() const;
};
