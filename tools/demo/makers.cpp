/*
 * Holds a fixed table of vehicle makers and hands it out through one read-only accessor. Each row
 * gives a maker's code, name, group, number style and a packed text of its models, along with a
 * string of digits and a small number. The model text is passed on unparsed: entries are separated
 * by "|", and each reads name, one letter and a span of years, joined by ":". In Acura's row,
 * "ILX:m:2013-2022" has both years, while "MDX:u:2001-" has no end year. The rows are constants,
 * so nothing here depends on the seed, and no set-up call is needed before the table is read.
 */
#include "makers.h"

#include <array>

namespace kavrin::demo {

namespace {

using G = Group;
using S = NumberStyle;

// Codes are fixed, not drawn from the seed, so that every demo catalogue names a maker alike.
constexpr std::array<MakerSpec, 72> kMakers{{
    {1, "Acura", "5", G::Honda, 2, S::Honda,
     "MDX:u:2001-|RDX:u:2007-|TLX:m:2015-|ILX:m:2013-2022|TL:m:1996-2014|TSX:m:2004-2014|"
     "Integra:s:1986-2006|NSX:s:1991-2022|RL:l:1996-2012|Legend:l:1986-1995"},
    {3, "Agrale", "12", G::None, 2, S::Numeric,
     "Marruá:u:2004-|1800:t:1985-2000|6000:t:1995-2015|8700:t:2006-|9200:t:2010-|10000:t:2008-|"
     "14000:t:2012-"},
    {4, "Alfa Romeo", "23", G::Fiat, 3, S::Fiat,
     "145:c:1994-2001|147:c:2000-2010|155:m:1992-1998|156:m:1997-2007|159:m:2005-2011|"
     "164:l:1987-1998|166:l:1998-2007|Giulietta:m:2010-2020|Giulia:m:2016-|MiTo:c:2008-2018|"
     "Spider:s:1995-2010|GTV:s:1995-2005|Brera:s:2005-2010|Stelvio:u:2017-"},
    {6, "Asia Motors", "2", G::Hyundai, 1, S::Hyundai,
     "Towner:v:1992-2002|Topic:v:1993-2000|Hi-Topic:v:1995-2000|AM-825:t:1996-2000|"
     "Rocsta:u:1993-1998"},
    {7, "Audi", "12345", G::VW, 6, S::VW,
     "A1:c:2010-|A3:m:1996-|A3 Sportback:m:2004-|A4:m:1994-|A4 Avant:m:1996-|A5:m:2007-|A6:l:1994-|"
     "A7:l:2010-|A8:l:1994-|Q2:u:2016-|Q3:u:2011-|Q5:u:2008-|Q7:u:2005-|Q8:u:2018-|TT:s:1998-2023|"
     "R8:s:2006-2024|RS3:s:2011-|RS4:s:2000-|RS6:s:2002-|S3:s:1999-|80:m:1986-1996|100:l:1982-1994"},
    {9, "BMW", "2356", G::BMW, 6, S::BMW,
     "116i:c:2004-2019|118i:c:2004-|120i:c:2004-2019|125i:c:2008-2019|318i:m:1982-2019|"
     "320i:m:1982-|323i:m:1995-2011|325i:m:1985-2012|328i:m:1994-2016|330i:m:2000-|"
     "335i:m:2006-2015|520i:l:1988-|525i:l:1988-2010|530i:l:2000-|540i:l:1992-|740i:l:1994-|"
     "750i:l:1994-|X1:u:2009-|X3:u:2003-|X5:u:1999-|X6:u:2008-|Z3:s:1995-2002|Z4:s:2002-|"
     "M3:s:1986-|M5:s:1985-"},
    {10, "Buick", "5", G::GM, 2, S::GM,
     "Century:m:1982-2005|LeSabre:l:1986-2005|Park Avenue:l:1991-2005|Regal:m:1988-2020|"
     "Enclave:u:2008-|Encore:u:2013-|LaCrosse:l:2005-2019"},
    {11, "BYD", "2", G::None, 1, S::Chinese,
     "Dolphin:c:2023-|Song Plus:u:2022-|Tan:u:2021-|Han:l:2022-|Yuan Plus:u:2022-"},
    {12, "Cadillac", "5", G::GM, 2, S::GM,
     "Escalade:u:1999-|CTS:l:2003-2019|ATS:m:2013-2019|SRX:u:2004-2016|DeVille:l:1985-2005|"
     "Seville:l:1986-2004|XT5:u:2017-"},
    {14, "Chana", "2", G::Chana, 1, S::Chinese,
     "Family:v:2007-2012|Cargo:v:2007-2012|Utility:v:2007-2012|Star:v:2007-2012"},
    {15, "Chery", "12", G::None, 2, S::Chinese,
     "QQ:c:2011-2020|Face:c:2010-2015|Celer:c:2012-2018|Cielo:m:2009-2014|Tiggo:u:2009-2016|"
     "Tiggo 2:u:2017-|Tiggo 5x:u:2018-|Tiggo 7:u:2019-|Arrizo 5:m:2018-|Arrizo 6:m:2020-"},
    {13, "Chevrolet", "123456", G::GM, 10, S::GM,
     "Celta:c:2000-2015|Corsa:c:1994-2012|Corsa Sedan:c:1995-2012|Classic:c:2003-2016|"
     "Prisma:c:2006-2019|Onix:c:2012-|Onix Plus:c:2019-|Agile:c:2009-2014|Chevette:c:1973-1993|"
     "Marajó:c:1980-1989|Kadett:m:1989-1998|Ipanema:m:1989-1998|Monza:m:1982-1996|"
     "Vectra:m:1993-2011|Astra:m:1998-2011|Astra Sedan:m:1999-2011|Cruze:m:2011-2023|"
     "Cobalt:m:2011-2019|Spin:v:2012-|Meriva:v:2002-2012|Zafira:v:2001-2012|Montana:u:2003-|"
     "S10:u:1995-|Blazer:u:1995-2011|TrailBlazer:u:2012-|Tracker:u:2001-|Equinox:u:2017-|"
     "Captiva:u:2008-2017|Silverado:u:1997-|D-20:u:1985-1997|C-10:u:1964-1985|A-20:u:1985-1996|"
     "Veraneio:u:1964-1994|Opala:l:1968-1992|Caravan:l:1975-1992|Omega:l:1992-2011|"
     "Malibu:m:2010-2015|Camaro:s:2010-|Corvette:s:1984-|Stock Car:s:1979-|Tahoe:u:1995-|"
     "Suburban:u:1992-|Aveo:c:2006-2011|Sonic:c:2012-2014|Spark:c:2010-2022|Trax:u:2013-|"
     "Express:v:1996-|Colorado:u:2004-|Impala:l:1994-2020"},
    {16, "Chrysler", "45", G::Fiat, 3, S::Chrysler,
     "300C:l:2004-2023|Neon:c:1995-2005|PT Cruiser:c:2000-2010|Sebring:m:1995-2010|"
     "Town & Country:v:1990-2016|Pacifica:v:2017-|Grand Caravan:v:1996-2020|Stratus:m:1995-2006|"
     "Voyager:v:1984-2007"},
    {17, "Citroën", "123", G::PSA, 5, S::PSA,
     "C3:c:2002-|C3 Picasso:c:2009-2017|C4:m:2004-2018|C4 Lounge:m:2013-2020|C4 Pallas:m:2007-2013|"
     "C4 Cactus:u:2018-|C5:m:2001-2017|Xsara:m:1997-2006|Xsara Picasso:v:1999-2012|"
     "Xantia:m:1993-2001|ZX:c:1991-1998|AX:c:1986-1998|Saxo:c:1996-2003|Berlingo:v:1996-|"
     "Jumper:v:1994-|Jumpy:v:1995-|DS3:s:2010-2019|DS4:m:2011-2018|DS5:m:2011-2018|C6:l:2005-2012|"
     "Aircross:u:2010-|Nemo:v:2008-2017"},
    {18, "Dacia", "3", G::Renault, 3, S::Renault,
     "Logan:c:2004-|Sandero:c:2008-|Duster:u:2010-|Lodgy:v:2012-2022|Dokker:v:2012-2021|"
     "Spring:c:2021-|Jogger:v:2022-"},
    {19, "Daewoo", "123", G::GM, 2, S::GM,
     "Espero:m:1990-1999|Lanos:c:1997-2002|Nubira:m:1997-2002|Leganza:m:1997-2002|"
     "Matiz:c:1998-2005|Tico:c:1991-2001|Prince:m:1991-1997|Damas:v:1991-2000"},
    {20, "Daihatsu", "13", G::Toyota, 2, S::Toyota,
     "Charade:c:1983-2000|Cuore:c:1985-2012|Terios:u:1997-2017|Feroza:u:1989-1999|"
     "Applause:m:1989-2000|Sirion:c:1998-2012|Move:c:1995-2010|Gran Move:v:1996-2002|"
     "Hijet:v:1986-2010"},
    {21, "Dodge", "1245", G::Fiat, 4, S::Chrysler,
     "Dakota:u:1998-2011|Ram 1500:u:1994-2012|Ram 2500:u:1994-2012|Journey:u:2008-2020|"
     "Durango:u:1998-|Charger:l:2006-|Challenger:s:2008-2023|Viper:s:1992-2017|Dart:m:1969-1981|"
     "Polara:m:1973-1981|Neon:c:1995-2005|Avenger:m:1995-2014|Caliber:c:2007-2012|"
     "Intrepid:l:1993-2004|Stratus:m:1995-2006|1800:m:1973-1976|Magnum:l:1979-1981|"
     "Le Baron:m:1979-1981"},
    {22, "Effa", "2", G::Chana, 1, S::Chinese,
     "M100:c:2008-2012|Plutus:c:2009-2012|Ulc:v:2010-2014|Start:v:2011-2016|V21:v:2012-2016|"
     "V22:v:2012-2016"},
    {23, "Engesa", "2", G::None, 1, S::Numeric, "EE-4:u:1985-1993|EE-12:u:1987-1993"},
    {25, "Fiat", "1234", G::Fiat, 9, S::Fiat,
     "147:c:1976-1986|Uno:c:1984-2021|Uno Mille:c:1990-2013|Mille:c:1990-2013|Palio:c:1996-2017|"
     "Palio Weekend:c:1997-2020|Siena:c:1997-2016|Grand Siena:c:2012-2021|Strada:u:1998-|"
     "Punto:c:2007-2017|Linea:m:2008-2016|Bravo:m:2010-2016|Brava:m:1999-2003|Marea:m:1998-2007|"
     "Marea Weekend:m:1998-2007|Tempra:m:1991-1999|Tipo:m:1993-1997|Stilo:m:2002-2010|"
     "Idea:v:2005-2016|Doblò:v:2001-2021|Fiorino:v:1980-|Ducato:v:1998-|Elba:c:1986-1996|"
     "Prêmio:c:1985-1995|Oggi:c:1983-1985|Panorama:c:1980-1986|Argo:c:2017-|Cronos:m:2018-|"
     "Mobi:c:2016-|Toro:u:2016-|Pulse:u:2021-|Fastback:u:2022-|Freemont:u:2011-2016|500:c:2009-|"
     "Coupé:s:1995-1998|Scudo:v:2022-"},
    {26, "Ford", "123456", G::Ford, 9, S::Ford,
     "Ka:c:1997-2021|Ka Sedan:c:2014-2021|Fiesta:c:1995-2019|Fiesta Sedan:c:2004-2019|"
     "Escort:c:1983-2003|Escort SW:c:1997-2003|Verona:m:1989-1996|Del Rey:m:1981-1991|"
     "Corcel:m:1968-1977|Corcel II:m:1978-1986|Belina:m:1970-1991|Pampa:u:1982-1997|"
     "Courier:u:1997-2013|Focus:m:2000-2019|Focus Sedan:m:2001-2019|Mondeo:m:1993-2022|"
     "Fusion:m:2006-2020|Sierra:m:1982-1993|Versailles:m:1991-1996|Royale:m:1992-1996|"
     "Galaxie:l:1967-1976|Landau:l:1971-1983|Maverick:s:1973-1979|Mustang:s:1964-|"
     "EcoSport:u:2003-2022|Edge:u:2007-2022|Explorer:u:1990-|Ranger:u:1994-|F-1000:u:1979-1998|"
     "F-250:u:1998-2012|F-4000:t:1979-2019|F-350:t:1999-2019|F-150:u:1996-|Territory:u:2020-|"
     "Bronco:u:2021-|Transit:v:2008-|Transit Connect:v:2002-|Taurus:l:1986-2019|"
     "Crown Victoria:l:1992-2011|Cargo 815:t:2000-2019|Cargo 1317:t:2000-2019|Escape:u:2001-|"
     "Expedition:u:1997-"},
    {27, "Geely", "1", G::Volvo, 1, S::Chinese,
     "EC7:m:2014-2016|GC2:c:2014-2016|Coolray:u:2019-|Emgrand:m:2009-"},
    {28, "GMC", "45", G::GM, 2, S::GM,
     "Sierra:u:1988-|Yukon:u:1992-|Acadia:u:2007-|Terrain:u:2010-|Canyon:u:2004-|Savana:v:1996-"},
    {29, "Great Wall", "13", G::None, 1, S::Chinese,
     "Wingle:u:2006-|Hover:u:2005-2014|Haval H6:u:2011-|Poer:u:2019-|Voleex C30:m:2010-2016"},
    {30, "Gurgel", "2", G::None, 1, S::Numeric,
     "X-12:u:1975-1988|BR-800:c:1988-1991|Supermini:c:1992-1994|Carajás:u:1984-1989|"
     "Tocantins:u:1989-1992|G-15:u:1979-1994"},
    {31, "Hafei", "2", G::Chana, 1, S::Chinese, "Towner:v:2008-2013|Ruiyi:v:2008-2013|Zhongyi:v:2008-2013"},
    {32, "Honda", "123456", G::Honda, 7, S::Honda,
     "Civic:m:1992-|Civic Si:s:2007-|City:c:2009-|Fit:c:2003-2021|WR-V:u:2017-|HR-V:u:2015-|"
     "CR-V:u:1997-|Accord:m:1990-|Prelude:s:1983-2001|Odyssey:v:1995-|Pilot:u:2003-|"
     "Ridgeline:u:2006-|Insight:m:2000-2022|Jazz:c:2002-|Legend:l:1986-2012|S2000:s:1999-2009|"
     "ZR-V:u:2023-"},
    {33, "Hummer", "5", G::GM, 1, S::GM, "H1:u:1992-2006|H2:u:2002-2009|H3:u:2005-2010"},
    {34, "Hyundai", "12345", G::Hyundai, 6, S::Hyundai,
     "HB20:c:2012-|HB20S:c:2013-|i30:m:2007-|Elantra:m:1991-|Azera:l:2006-2017|Sonata:m:1988-|"
     "Tucson:u:2004-|ix35:u:2010-2022|Santa Fe:u:2001-|Creta:u:2016-|Vera Cruz:u:2007-2012|"
     "HR:t:2005-|H-1:v:1997-2020|Accent:c:1995-2022|Atos:c:1997-2014|Veloster:s:2011-2022|"
     "Genesis:l:2008-2016|Galloper:u:1991-2003|Terracan:u:2001-2007|Kona:u:2017-"},
    {35, "Infiniti", "5", G::Renault, 1, S::Nissan,
     "G35:m:2003-2007|Q50:m:2014-|QX50:u:2014-|QX60:u:2013-|FX35:u:2003-2013|QX80:u:2014-"},
    {36, "International", "245", G::None, 1, S::Truck,
     "4700:t:1989-2002|4900:t:1989-2002|9800:t:1997-2010|DuraStar:t:2001-|ProStar:t:2007-"},
    {37, "Isuzu", "15", G::None, 1, S::Toyota,
     "D-Max:u:2002-|Trooper:u:1981-2005|Rodeo:u:1988-2004|Amigo:u:1989-2000|NPR:t:1984-"},
    {38, "Iveco", "123", G::Fiat, 3, S::Fiat,
     "Daily:v:1997-|Daily Chassi:t:1997-|Tector:t:2005-|Stralis:t:2002-2022|EuroCargo:t:1991-|"
     "Vertis:t:2009-2015"},
    {39, "JAC", "2", G::None, 1, S::Chinese,
     "J2:c:2011-2016|J3:c:2010-2018|J5:m:2012-2016|J6:v:2011-2016|T40:u:2017-|T50:u:2018-|"
     "T6:u:2015-2021|iEV40:c:2019-"},
    {40, "Jaguar", "35", G::Ford, 2, S::LandRover,
     "XJ:l:1986-2019|XF:l:2008-|XE:m:2015-|S-Type:l:1999-2008|X-Type:m:2001-2009|F-Type:s:2013-|"
     "F-Pace:u:2016-|E-Pace:u:2018-"},
    {41, "Jeep", "12345", G::Fiat, 4, S::Chrysler,
     "Renegade:u:2015-|Compass:u:2006-|Commander:u:2021-|Cherokee:u:1984-|Grand Cherokee:u:1993-|"
     "Wrangler:u:1987-|Liberty:u:2002-2012|Patriot:u:2007-2017|Gladiator:u:2020-|"
     "Willys:u:1954-1983|CJ-5:u:1955-1983|Rural:u:1960-1977"},
    {42, "Kia", "1235", G::Hyundai, 4, S::Hyundai,
     "Picanto:c:2004-|Rio:c:2000-|Cerato:m:2004-2019|Soul:c:2008-|Sportage:u:1993-|Sorento:u:2002-|"
     "Carnival:v:1998-|Mohave:u:2008-|Optima:m:2001-2020|Cadenza:l:2010-2021|Besta:v:1993-2005|"
     "Bongo:t:1989-|Sephia:m:1993-2001|Clarus:m:1996-2001|Niro:u:2016-|Stinger:s:2017-2023"},
    {43, "Lada", "123", G::None, 2, S::Lada,
     "Laika:c:1980-2012|Samara:c:1984-2013|Niva:u:1977-|Kalina:c:2004-2018|Granta:c:2011-|"
     "Vesta:m:2015-|Priora:c:2007-2018"},
    {44, "Lancia", "3", G::Fiat, 1, S::Fiat,
     "Ypsilon:c:1995-|Delta:m:1979-2014|Thema:l:1984-2014|Musa:v:2004-2012|Lybra:m:1999-2005|"
     "Kappa:l:1994-2001"},
    {45, "Land Rover", "235", G::Ford, 3, S::LandRover,
     "Defender:u:1983-|Discovery:u:1989-|Discovery Sport:u:2014-|Freelander:u:1997-2015|"
     "Range Rover:u:1970-|Range Rover Sport:u:2005-|Range Rover Evoque:u:2011-|"
     "Range Rover Velar:u:2017-"},
    {46, "Lexus", "5", G::Toyota, 2, S::Toyota,
     "ES 350:l:2007-|IS 250:m:2006-2015|GS 300:l:1993-2011|LS 460:l:2007-2017|RX 350:u:2007-|"
     "NX 200t:u:2015-2017|GX 460:u:2010-|LX 570:u:2008-2021|CT 200h:c:2011-2022"},
    {47, "Lifan", "12", G::None, 1, S::Chinese,
     "320:c:2009-2016|530:c:2014-2018|620:m:2008-2016|X60:u:2011-2019|Foison:v:2014-2018"},
    {48, "Lincoln", "5", G::Ford, 1, S::Ford,
     "Town Car:l:1981-2011|Navigator:u:1998-|MKZ:m:2007-2020|MKX:u:2007-2018|"
     "Continental:l:1988-2020|Aviator:u:2003-"},
    {49, "Mahindra", "2", G::None, 1, S::Numeric, "Scorpio:u:2002-|Pik-Up:u:2007-|XUV500:u:2011-2021"},
    {50, "Mazda", "1345", G::Ford, 3, S::Mazda,
     "323:c:1985-2003|626:m:1983-2002|Mazda2:c:2002-|Mazda3:m:2003-|Mazda6:m:2002-|MX-5:s:1989-|"
     "RX-7:s:1978-2002|RX-8:s:2003-2012|CX-3:u:2015-|CX-5:u:2012-|CX-7:u:2006-2012|CX-9:u:2007-|"
     "B2500:u:1985-2006|MPV:v:1988-2016|Protegé:m:1990-2003"},
    {51, "Mercedes-Benz", "12345", G::Daimler, 7, S::Mercedes,
     "Classe A:c:1997-|Classe B:c:2005-|Classe C:m:1993-|Classe E:l:1993-|Classe S:l:1972-|"
     "CLA:m:2013-|CLK:s:1997-2010|SLK:s:1996-2020|SL:s:1989-|GLA:u:2014-|GLC:u:2015-|GLE:u:2015-|"
     "ML 320:u:1997-2005|GL 450:u:2006-2015|Sprinter:v:1995-|Vito:v:1996-|Accelo:t:2003-|"
     "Atego:t:1998-|Axor:t:2001-|L-1113:t:1969-1987|L-1620:t:1996-2012|710:t:1996-2012|"
     "914:t:1998-2012|Actros:t:1996-"},
    {52, "Mercury", "5", G::Ford, 1, S::Ford,
     "Grand Marquis:l:1983-2011|Mountaineer:u:1997-2010|Sable:m:1986-2009|Milan:m:2006-2011|"
     "Mariner:u:2005-2011"},
    {53, "Mini", "35", G::BMW, 2, S::BMW,
     "Cooper:c:2001-|Cooper S:s:2002-|Countryman:u:2010-|Clubman:c:2007-|Paceman:c:2013-2016|"
     "John Cooper Works:s:2008-"},
    {54, "Mitsubishi", "123456", G::None, 5, S::Mitsubishi,
     "L200:u:1990-2010|L200 Triton:u:2008-|Pajero:u:1982-2021|Pajero TR4:u:2002-2015|"
     "Pajero Sport:u:1998-|Pajero Dakar:u:2009-2018|Pajero Full:u:1999-2021|ASX:u:2010-|"
     "Outlander:u:2001-|Eclipse Cross:u:2018-|Lancer:m:1988-2017|Lancer Evolution:s:1992-2016|"
     "Galant:m:1984-2012|Eclipse:s:1990-2012|Colt:c:1984-2012|Space Wagon:v:1991-2004|"
     "L300:v:1986-2012|3000GT:s:1990-2000|Mirage:c:1990-"},
    {55, "Nissan", "12345", G::Renault, 5, S::Nissan,
     "March:c:2011-2020|Versa:c:2011-|Sentra:m:1991-|Tiida:c:2007-2013|Livina:v:2009-2014|"
     "Kicks:u:2016-|Frontier:u:2002-|X-Trail:u:2001-|Pathfinder:u:1986-|Murano:u:2003-|"
     "Altima:m:1993-|Maxima:l:1989-2023|350Z:s:2003-2009|370Z:s:2009-2020|GT-R:s:2008-|"
     "NV350:v:2012-|Micra:c:1992-2023|Qashqai:u:2007-|Navara:u:1997-|Tsuru:c:1992-2017|"
     "NP300:u:2008-|Leaf:c:2011-"},
    {56, "Opel", "3", G::GM, 3, S::GM,
     "Astra:m:1991-|Corsa:c:1982-|Vectra:m:1988-2008|Omega:l:1986-2003|Zafira:v:1999-2019|"
     "Insignia:m:2008-|Meriva:v:2003-2017|Agila:c:2000-2014|Mokka:u:2012-|Antara:u:2006-2015|"
     "Tigra:c:1994-2009|Calibra:s:1989-1997|Kadett:m:1979-1991"},
    {57, "Peugeot", "1234", G::PSA, 5, S::PSA,
     "106:c:1991-2003|205:c:1983-1998|206:c:1998-2010|207:c:2008-2015|208:c:2013-|2008:u:2015-|"
     "306:c:1993-2002|307:m:2001-2012|308:m:2012-|3008:u:2010-|405:m:1992-1997|406:m:1996-2004|"
     "407:m:2004-2011|408:m:2011-2020|504:m:1968-1983|505:m:1979-1992|508:m:2011-|5008:u:2018-|"
     "605:l:1989-1999|607:l:2000-2010|Partner:v:1996-|Expert:v:1996-|Boxer:v:1994-|"
     "Hoggar:u:2010-2014|RCZ:s:2010-2015"},
    {58, "Pontiac", "45", G::GM, 2, S::GM,
     "Firebird:s:1982-2002|Grand Am:m:1985-2005|Grand Prix:l:1988-2008|Sunfire:c:1995-2005|"
     "Vibe:c:2003-2010|G6:m:2005-2010|Aztek:u:2001-2005|Solstice:s:2006-2010"},
    {59, "Porsche", "356", G::VW, 3, S::VW,
     "911 Carrera:s:1984-|911 Turbo:s:1975-|911 GT3:s:1999-|Boxster:s:1996-|Cayman:s:2006-|"
     "Cayenne:u:2003-|Macan:u:2014-|Panamera:l:2010-|944:s:1982-1991|928:s:1978-1995|"
     "Taycan:s:2020-"},
    {60, "Puma", "2", G::None, 1, S::Numeric,
     "GTE:s:1967-1980|GTS:s:1971-1980|AMV:s:1985-1987|GTB:s:1974-1984|P-018:s:1988-1990"},
    {61, "Ram", "245", G::Fiat, 2, S::Chrysler,
     "1500:u:2010-|2500:u:2010-|3500:u:2010-|Rampage:u:2023-|ProMaster:v:2014-|Classic:u:2019-"},
    {62, "Renault", "1234", G::Renault, 7, S::Renault,
     "Clio:c:1999-2016|Clio Sedan:c:2000-2005|Sandero:c:2007-|Logan:c:2007-|Kwid:c:2017-|"
     "Twingo:c:1993-|Mégane:m:1996-2012|Mégane Grand Tour:m:2006-2012|Scénic:v:1996-2010|"
     "Fluence:m:2011-2018|Laguna:m:1994-2015|Safrane:l:1992-2000|19:m:1988-1997|21:m:1986-1995|"
     "Symbol:c:2009-2013|Duster:u:2011-|Duster Oroch:u:2015-|Captur:u:2017-|Koleos:u:2008-|"
     "Kangoo:v:1998-|Master:v:1998-|Trafic:v:1981-2014|Stepway:c:2008-"},
    {63, "Rover", "3", G::BMW, 1, S::LandRover,
     "214:c:1989-1999|416:m:1990-1999|620:m:1993-1999|825:l:1986-1999|75:m:1999-2005|"
     "Mini:c:1959-2000"},
    {64, "Saab", "3", G::None, 1, S::Numeric,
     "900:m:1978-1998|9-3:m:1998-2011|9-5:l:1997-2011|9000:l:1984-1998"},
    {65, "Saturn", "5", G::GM, 1, S::GM,
     "SL:c:1991-2002|Ion:c:2003-2007|Vue:u:2002-2009|Aura:m:2007-2009|Sky:s:2007-2009|"
     "Outlook:u:2007-2009"},
    {66, "Scania", "123", G::None, 2, S::Truck,
     "111:t:1976-1982|112:t:1981-1987|113:t:1988-1997|124:t:1996-2007|P 94:t:1996-2004|"
     "P 310:t:2004-|R 440:t:2009-|G 420:t:2006-2016|K 310:t:2009-"},
    {67, "Seat", "3", G::VW, 3, S::VW,
     "Ibiza:c:1984-|Córdoba:c:1993-2009|León:m:1999-|Toledo:m:1991-2019|Altea:v:2004-2015|"
     "Alhambra:v:1996-2020|Arona:u:2017-|Ateca:u:2016-|Tarraco:u:2018-|Inca:v:1995-2003"},
    {68, "Skoda", "3", G::VW, 3, S::VW,
     "Fabia:c:1999-|Octavia:m:1996-|Superb:l:2001-|Rapid:c:2012-2019|Roomster:v:2006-2015|"
     "Yeti:u:2009-2017|Kodiaq:u:2016-|Karoq:u:2017-|Felicia:c:1994-2001|Scala:c:2019-"},
    {69, "Smart", "3", G::Daimler, 1, S::Mercedes, "Fortwo:c:1998-|Forfour:c:2004-2019|Roadster:s:2003-2005"},
    {70, "Ssangyong", "123", G::None, 2, S::Hyundai,
     "Actyon:u:2006-2018|Actyon Sports:u:2006-2018|Kyron:u:2005-2014|Rexton:u:2001-|"
     "Korando:u:1996-|Tivoli:u:2015-|Istana:v:1995-2004|Musso:u:1993-2005"},
    {71, "Subaru", "12356", G::None, 3, S::Subaru,
     "Impreza:m:1992-|Impreza WRX:s:1994-2014|Legacy:m:1989-|Outback:u:1995-|Forester:u:1997-|"
     "XV:u:2012-|Tribeca:u:2005-2014|BRZ:s:2012-|SVX:s:1991-1997|WRX STI:s:2014-2021"},
    {72, "Suzuki", "1234", G::None, 3, S::Suzuki,
     "Swift:c:1983-|Vitara:u:1988-|Grand Vitara:u:1998-2017|Jimny:u:1998-|SX4:c:2006-2014|"
     "Baleno:c:1995-2007|Samurai:u:1981-2004|Ignis:c:2000-|S-Cross:u:2013-|Celerio:c:2008-|"
     "Sidekick:u:1989-1998|Wagon R:c:1993-2008"},
    {73, "Toyota", "12345", G::Toyota, 7, S::Toyota,
     "Corolla:m:1992-|Corolla Fielder:m:2004-2008|Corolla Cross:u:2021-|Etios:c:2012-2021|"
     "Etios Sedan:c:2012-2021|Yaris:c:1999-|Yaris Sedan:c:2018-|Camry:l:1991-|Prius:m:1997-|"
     "Hilux:u:1992-|Hilux SW4:u:1992-|RAV4:u:1994-|Land Cruiser:u:1984-|Land Cruiser Prado:u:1990-|"
     "Bandeirante:u:1962-2001|FJ Cruiser:u:2007-2014|Tacoma:u:1995-|Tundra:u:2000-|Sienna:v:1998-|"
     "Hiace:v:1989-|Avalon:l:1995-2022|Supra:s:1986-2002|Celica:s:1985-2006|4Runner:u:1984-|"
     "Previa:v:1990-2019"},
    {74, "Troller", "2", G::Ford, 1, S::Ford, "T4:u:1998-2021|Pantanal:u:2006-2008|RF Sport:u:1999-2005"},
    {75, "Volkswagen", "123456", G::VW, 10, S::VW,
     "Gol:c:1980-2022|Voyage:c:1981-2023|Parati:c:1982-2012|Saveiro:u:1982-|Fox:c:2003-2021|"
     "CrossFox:c:2005-2021|SpaceFox:c:2006-2018|Polo:c:2002-|Polo Sedan:c:2003-2014|Virtus:c:2018-|"
     "up!:c:2014-2021|Golf:m:1994-|Jetta:m:2007-|Bora:m:2000-2011|Passat:m:1974-|"
     "Passat Variant:m:1989-|Santana:m:1984-2006|Quantum:m:1985-2002|Apollo:m:1990-1992|"
     "Logus:m:1993-1997|Pointer:m:1993-1997|Fusca:c:1959-1996|Brasília:c:1973-1982|"
     "Variant:c:1969-1981|TL:c:1970-1976|Kombi:v:1957-2013|Amarok:u:2010-|Tiguan:u:2009-|"
     "Touareg:u:2003-|T-Cross:u:2019-|Nivus:u:2020-|Taos:u:2021-|Gol GTI:s:1989-1994|"
     "Golf GTI:s:1994-|Scirocco:s:2008-2017|Beetle:c:2012-2019|New Beetle:c:1998-2011|"
     "Sharan:v:1995-2022|Transporter:v:1990-|Crafter:v:2006-|Delivery 8.160:t:2011-|"
     "Worker 15.190:t:2006-|Constellation 24.280:t:2006-|8.150:t:2002-2011|7.110:t:1993-2005|"
     "Passat GTS:s:1983-1988|Caddy:v:1996-|Vento:m:1992-1998|Touran:v:2003-|Copa Gol:s:2000-2010"},
    {76, "Volvo", "235", G::Volvo, 4, S::Volvo,
     "850:m:1991-1997|940:m:1990-1998|960:l:1990-1998|S40:m:1995-2012|S60:m:2000-|S80:l:1998-2016|"
     "S90:l:2016-|V40:m:1995-2019|V50:m:2004-2012|V60:m:2010-|V70:m:1996-2016|XC40:u:2017-|"
     "XC60:u:2008-|XC70:u:2000-2016|XC90:u:2002-|C30:c:2006-2013|FH 440:t:2005-2013|FH 460:t:2013-|"
     "FM 370:t:2005-|VM 270:t:2004-|NL 10:t:1989-2000|FH12:t:1993-2005"},
}};

} // namespace

// Rows come in alphabetical order of maker name, not in code order, and the codes have gaps. A
// code therefore can't serve as an index into the span: Chevrolet has code 13 but sits at index
// 11, after Chery with code 15, and Fiat has code 25 at index 20. To find a maker by code, search
// for it. Model names are not unique across rows either, since Duster appears under both Dacia and
// Renault, so a model needs its maker alongside it to be identified.
std::span<const MakerSpec> allMakers() {
    // The array converts to a span that points at its own elements, so no rows are copied. The
    // array has static storage, so the span stays valid for the whole run and callers may keep it.
    // The span's length is the array's declared size, 72, not a count of the rows written out.
    // That size must change together with the rows: one row too many does not compile, while one
    // too few leaves an entry at the end that no row filled, and callers would still receive it.
    return kMakers;
}

} // namespace kavrin::demo
