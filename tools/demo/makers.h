#pragma once

#include <span>
#include <string_view>

// The vehicle makers of the demo catalogue, their markets, vehicles and the style of their
// original part numbers.
namespace kavrin::demo {

// Makers that share parts (one group per industrial group); 0 stands alone.
enum class Group {
    None,
    VW,
    GM,
    Fiat,
    Ford,
    Renault,
    PSA,
    Toyota,
    Honda,
    Hyundai,
    BMW,
    Daimler,
    Chana,
    Volvo
};

// How a maker writes its original part numbers.
enum class NumberStyle {
    VW,
    GM,
    Fiat,
    Ford,
    Mazda,
    Volvo,
    LandRover,
    Renault,
    Nissan,
    PSA,
    Toyota,
    Honda,
    Hyundai,
    Mitsubishi,
    Mercedes,
    BMW,
    Chrysler,
    Suzuki,
    Subaru,
    Chinese,
    Lada,
    Numeric,
    Truck,
};

struct MakerSpec {
    int code;                 // CodMontadora
    std::string_view name;    // Montadora
    std::string_view markets; // market numbers as digits, "12345"
    Group group;
    int weight; // relative size of its range in the catalogue
    NumberStyle style;
    // Vehicles as "Name:c:1980-2022" joined by "|": the class letter (c small car, m medium car,
    // l large car, s sports car, u SUV or pick-up, v van, t truck) and the years the name was
    // made, the end year left out while it still is.
    std::string_view vehicles;
};

// Every maker, in alphabetical order of name.
std::span<const MakerSpec> allMakers();

} // namespace kavrin::demo
