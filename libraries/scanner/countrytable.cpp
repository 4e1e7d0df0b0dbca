// Countries 1..203: Spanish name, ISO 3166 alpha-3 and alpha-2 codes, statistics group,
// other accepted names separated by '|'.
// Written by scripts/gen-geography from Debian's iso-codes; do not edit by hand.
#include "libraries/scanner/geography_p.h"

const CountryEntry kCountries[kCountryCount] = {
    {"Afganistán", "AFG", "AF", 5, ""},                                                  // 1
    {"Albania", "ALB", "AL", 2, ""},                                                     // 2
    {"Alemania", "DEU", "DE", 0, ""},                                                    // 3
    {"Andorra", "AND", "AD", 2, ""},                                                     // 4
    {"Angola", "AGO", "AO", 4, ""},                                                      // 5
    {"Antigua y Barbuda", "ATG", "AG", 3, ""},                                           // 6
    {"Arabia Saudí", "SAU", "SA", 5, ""},                                                // 7
    {"Argelia", "DZA", "DZ", 4, ""},                                                     // 8
    {"Argentina", "ARG", "AR", 0, ""},                                                   // 9
    {"Armenia", "ARM", "AM", 5, ""},                                                     // 10
    {"Australia", "AUS", "AU", 6, ""},                                                   // 11
    {"Austria", "AUT", "AT", 0, ""},                                                     // 12
    {"Azerbaiyán", "AZE", "AZ", 5, ""},                                                  // 13
    {"Bahamas", "BHS", "BS", 3, ""},                                                     // 14
    {"Bangladés", "BGD", "BD", 5, ""},                                                   // 15
    {"Barbados", "BRB", "BB", 3, ""},                                                    // 16
    {"Baréin", "BHR", "BH", 5, ""},                                                      // 17
    {"Bélgica", "BEL", "BE", 0, ""},                                                     // 18
    {"Belice", "BLZ", "BZ", 3, ""},                                                      // 19
    {"Benín", "BEN", "BJ", 4, ""},                                                       // 20
    {"Bielorrusia", "BLR", "BY", 2, ""},                                                 // 21
    {"Birmania", "MMR", "MM", 5, "Myanmar"},                                             // 22
    {"Bolivia, Estado plurinacional de", "BOL", "BO", 3, ""},                            // 23
    {"Bosnia y Herzegovina", "BIH", "BA", 2, ""},                                        // 24
    {"Botsuana", "BWA", "BW", 4, ""},                                                    // 25
    {"Brasil", "BRA", "BR", 0, ""},                                                      // 26
    {"Brunei Darussalam", "BRN", "BN", 5, ""},                                           // 27
    {"Bulgaria", "BGR", "BG", 1, ""},                                                    // 28
    {"Burkina Faso", "BFA", "BF", 4, ""},                                                // 29
    {"Burundi", "BDI", "BI", 4, ""},                                                     // 30
    {"Bután", "BTN", "BT", 5, ""},                                                       // 31
    {"Cabo Verde", "CPV", "CV", 4, ""},                                                  // 32
    {"Camboya", "KHM", "KH", 5, ""},                                                     // 33
    {"Camerún", "CMR", "CM", 4, ""},                                                     // 34
    {"Canadá", "CAN", "CA", 0, ""},                                                      // 35
    {"Catar", "QAT", "QA", 5, ""},                                                       // 36
    {"Chad", "TCD", "TD", 4, ""},                                                        // 37
    {"Chequia", "CZE", "CZ", 0, "República Checa"},                                      // 38
    {"Chile", "CHL", "CL", 3, ""},                                                       // 39
    {"China", "CHN", "CN", 0, ""},                                                       // 40
    {"Chipre", "CYP", "CY", 1, ""},                                                      // 41
    {"Colombia", "COL", "CO", 3, ""},                                                    // 42
    {"Comores, Islas", "COM", "KM", 4, ""},                                              // 43
    {"Congo", "COG", "CG", 4, ""},                                                       // 44
    {"Congo, República Democrática del", "COD", "CD", 4, ""},                            // 45
    {"Corea, República de", "KOR", "KR", 0, "Corea del Sur"},                            // 46
    {"Corea, República Democrática Popular de", "PRK", "KP", 5, "Corea del Norte"},      // 47
    {"Costa de Marfil", "CIV", "CI", 4, ""},                                             // 48
    {"Costa Rica", "CRI", "CR", 3, ""},                                                  // 49
    {"Croacia", "HRV", "HR", 1, ""},                                                     // 50
    {"Cuba", "CUB", "CU", 3, ""},                                                        // 51
    {"Dinamarca", "DNK", "DK", 0, ""},                                                   // 52
    {"Dominica", "DMA", "DM", 3, ""},                                                    // 53
    {"Ecuador", "ECU", "EC", 3, ""},                                                     // 54
    {"Egipto", "EGY", "EG", 4, ""},                                                      // 55
    {"El Salvador", "SLV", "SV", 3, ""},                                                 // 56
    {"Emiratos Árabes Unidos", "ARE", "AE", 5, ""},                                      // 57
    {"Eritrea", "ERI", "ER", 4, ""},                                                     // 58
    {"Eslovaquia", "SVK", "SK", 1, ""},                                                  // 59
    {"Eslovenia", "SVN", "SI", 1, ""},                                                   // 60
    {"España", "ESP", "ES", 0, ""},                                                      // 61
    {"Estados Unidos", "USA", "US", 0, "Estados Unidos de América|EEUU"},                // 62
    {"Estonia", "EST", "EE", 1, ""},                                                     // 63
    {"Esuatini", "SWZ", "SZ", 4, ""},                                                    // 64
    {"Etiopía", "ETH", "ET", 4, ""},                                                     // 65
    {"Federación Rusa", "RUS", "RU", 0, "Rusia"},                                        // 66
    {"Filipinas", "PHL", "PH", 5, ""},                                                   // 67
    {"Finlandia", "FIN", "FI", 0, ""},                                                   // 68
    {"Fiyi", "FJI", "FJ", 6, ""},                                                        // 69
    {"Francia", "FRA", "FR", 0, ""},                                                     // 70
    {"Gabón", "GAB", "GA", 4, ""},                                                       // 71
    {"Gambia", "GMB", "GM", 4, ""},                                                      // 72
    {"Georgia", "GEO", "GE", 5, ""},                                                     // 73
    {"Ghana", "GHA", "GH", 4, ""},                                                       // 74
    {"Gibraltar", "GIB", "GI", 2, ""},                                                   // 75
    {"Granada", "GRD", "GD", 3, ""},                                                     // 76
    {"Grecia", "GRC", "GR", 0, ""},                                                      // 77
    {"Guatemala", "GTM", "GT", 3, ""},                                                   // 78
    {"Guinea", "GIN", "GN", 4, ""},                                                      // 79
    {"Guinea Ecuatorial", "GNQ", "GQ", 4, ""},                                           // 80
    {"Guinea-Bisáu", "GNB", "GW", 4, ""},                                                // 81
    {"Guyana", "GUY", "GY", 3, ""},                                                      // 82
    {"Haití", "HTI", "HT", 3, ""},                                                       // 83
    {"Honduras", "HND", "HN", 3, ""},                                                    // 84
    {"Hong Kong", "HKG", "HK", 5, ""},                                                   // 85
    {"Hungría", "HUN", "HU", 1, ""},                                                     // 86
    {"India", "IND", "IN", 5, ""},                                                       // 87
    {"Indonesia", "IDN", "ID", 5, ""},                                                   // 88
    {"Irak", "IRQ", "IQ", 5, ""},                                                        // 89
    {"Irán, República islámica de", "IRN", "IR", 5, ""},                                 // 90
    {"Irlanda", "IRL", "IE", 0, ""},                                                     // 91
    {"Islandia", "ISL", "IS", 2, ""},                                                    // 92
    {"Islas Maldivas", "MDV", "MV", 5, ""},                                              // 93
    {"Islas Marshall", "MHL", "MH", 6, ""},                                              // 94
    {"Islas Salomón", "SLB", "SB", 6, ""},                                               // 95
    {"Israel", "ISR", "IL", 5, ""},                                                      // 96
    {"Italia", "ITA", "IT", 0, ""},                                                      // 97
    {"Jamaica", "JAM", "JM", 3, ""},                                                     // 98
    {"Japón", "JPN", "JP", 0, ""},                                                       // 99
    {"Jordania", "JOR", "JO", 5, ""},                                                    // 100
    {"Kazajistán", "KAZ", "KZ", 5, ""},                                                  // 101
    {"Kenia", "KEN", "KE", 4, ""},                                                       // 102
    {"Kirguistán", "KGZ", "KG", 5, ""},                                                  // 103
    {"Kiribati", "KIR", "KI", 6, ""},                                                    // 104
    {"Kuwait", "KWT", "KW", 5, ""},                                                      // 105
    {"Lesoto", "LSO", "LS", 4, ""},                                                      // 106
    {"Letonia", "LVA", "LV", 1, ""},                                                     // 107
    {"Líbano", "LBN", "LB", 5, ""},                                                      // 108
    {"Liberia", "LBR", "LR", 4, ""},                                                     // 109
    {"Libia", "LBY", "LY", 4, ""},                                                       // 110
    {"Liechtenstein", "LIE", "LI", 2, ""},                                               // 111
    {"Lituania", "LTU", "LT", 1, ""},                                                    // 112
    {"Luxemburgo", "LUX", "LU", 0, ""},                                                  // 113
    {"Macao", "MAC", "MO", 5, ""},                                                       // 114
    {"Macedonia del Norte", "MKD", "MK", 2, ""},                                         // 115
    {"Madagascar", "MDG", "MG", 4, ""},                                                  // 116
    {"Malasia", "MYS", "MY", 5, ""},                                                     // 117
    {"Malaui", "MWI", "MW", 4, ""},                                                      // 118
    {"Malí", "MLI", "ML", 4, ""},                                                        // 119
    {"Malta", "MLT", "MT", 1, ""},                                                       // 120
    {"Marruecos", "MAR", "MA", 4, ""},                                                   // 121
    {"Mauricio", "MUS", "MU", 4, ""},                                                    // 122
    {"Mauritania", "MRT", "MR", 4, ""},                                                  // 123
    {"México", "MEX", "MX", 0, ""},                                                      // 124
    {"Micronesia, Estados Federados de", "FSM", "FM", 6, ""},                            // 125
    {"Moldavia, República de", "MDA", "MD", 2, ""},                                      // 126
    {"Mónaco", "MCO", "MC", 2, ""},                                                      // 127
    {"Mongolia", "MNG", "MN", 5, ""},                                                    // 128
    {"Montenegro", "MNE", "ME", 2, ""},                                                  // 129
    {"Mozambique", "MOZ", "MZ", 4, ""},                                                  // 130
    {"Namibia", "NAM", "NA", 4, ""},                                                     // 131
    {"Nauru", "NRU", "NR", 6, ""},                                                       // 132
    {"Nepal", "NPL", "NP", 5, ""},                                                       // 133
    {"Nicaragua", "NIC", "NI", 3, ""},                                                   // 134
    {"Níger", "NER", "NE", 4, ""},                                                       // 135
    {"Nigeria", "NGA", "NG", 4, ""},                                                     // 136
    {"Noruega", "NOR", "NO", 0, ""},                                                     // 137
    {"Nueva Caledonia", "NCL", "NC", 6, ""},                                             // 138
    {"Nueva Zelanda", "NZL", "NZ", 6, ""},                                               // 139
    {"Omán", "OMN", "OM", 5, ""},                                                        // 140
    {"Países Bajos", "NLD", "NL", 0, "Holanda"},                                         // 141
    {"Pakistán", "PAK", "PK", 5, ""},                                                    // 142
    {"Palaos", "PLW", "PW", 6, ""},                                                      // 143
    {"Palestina, Estado de", "PSE", "PS", 5, ""},                                        // 144
    {"Panamá", "PAN", "PA", 3, ""},                                                      // 145
    {"Papúa Nueva Guinea", "PNG", "PG", 6, ""},                                          // 146
    {"Paraguay", "PRY", "PY", 3, ""},                                                    // 147
    {"Perú", "PER", "PE", 3, ""},                                                        // 148
    {"Polinesia Francesa", "PYF", "PF", 6, ""},                                          // 149
    {"Polonia", "POL", "PL", 0, ""},                                                     // 150
    {"Portugal", "PRT", "PT", 0, ""},                                                    // 151
    {"Puerto Rico", "PRI", "PR", 3, ""},                                                 // 152
    {"Reino Unido", "GBR", "GB", 0, "Gran Bretaña"},                                     // 153
    {"República árabe de Siria", "SYR", "SY", 5, "Siria"},                               // 154
    {"República Centroafricana", "CAF", "CF", 4, ""},                                    // 155
    {"República Democrática Popular de Lao", "LAO", "LA", 5, "Laos"},                    // 156
    {"República Dominicana", "DOM", "DO", 3, ""},                                        // 157
    {"Ruanda", "RWA", "RW", 4, ""},                                                      // 158
    {"Rumanía", "ROU", "RO", 1, ""},                                                     // 159
    {"Sahara Occidental", "ESH", "EH", 4, ""},                                           // 160
    {"Samoa", "WSM", "WS", 6, ""},                                                       // 161
    {"San Cristóbal y Nieves", "KNA", "KN", 3, ""},                                      // 162
    {"San Marino", "SMR", "SM", 2, ""},                                                  // 163
    {"San Vicente y las Granadinas", "VCT", "VC", 3, ""},                                // 164
    {"Santa Lucía", "LCA", "LC", 3, ""},                                                 // 165
    {"Santa Sede (Ciudad Estado del Vaticano)", "VAT", "VA", 2, "Vaticano|Santa Sede"},  // 166
    {"Santo Tomé y Príncipe", "STP", "ST", 4, ""},                                       // 167
    {"Senegal", "SEN", "SN", 4, ""},                                                     // 168
    {"Serbia", "SRB", "RS", 2, ""},                                                      // 169
    {"Seychelles", "SYC", "SC", 4, ""},                                                  // 170
    {"Sierra Leona", "SLE", "SL", 4, ""},                                                // 171
    {"Singapur", "SGP", "SG", 5, ""},                                                    // 172
    {"Somalia", "SOM", "SO", 4, ""},                                                     // 173
    {"Sri Lanka", "LKA", "LK", 5, ""},                                                   // 174
    {"Sudáfrica", "ZAF", "ZA", 4, ""},                                                   // 175
    {"Sudán", "SDN", "SD", 4, ""},                                                       // 176
    {"Sudán del Sur", "SSD", "SS", 4, ""},                                               // 177
    {"Suecia", "SWE", "SE", 0, ""},                                                      // 178
    {"Suiza", "CHE", "CH", 0, ""},                                                       // 179
    {"Surinam", "SUR", "SR", 3, ""},                                                     // 180
    {"Tailandia", "THA", "TH", 5, ""},                                                   // 181
    {"Taiwán, Provincia de China", "TWN", "TW", 5, ""},                                  // 182
    {"Tanzania, República unida de", "TZA", "TZ", 4, ""},                                // 183
    {"Tayikistán", "TJK", "TJ", 5, ""},                                                  // 184
    {"Timor Oriental", "TLS", "TL", 5, ""},                                              // 185
    {"Togo", "TGO", "TG", 4, ""},                                                        // 186
    {"Tonga", "TON", "TO", 6, ""},                                                       // 187
    {"Trinidad y Tobago", "TTO", "TT", 3, ""},                                           // 188
    {"Túnez", "TUN", "TN", 4, ""},                                                       // 189
    {"Türkiye", "TUR", "TR", 2, "Turquía"},                                              // 190
    {"Turkmenistán", "TKM", "TM", 5, ""},                                                // 191
    {"Tuvalu", "TUV", "TV", 6, ""},                                                      // 192
    {"Ucrania", "UKR", "UA", 2, ""},                                                     // 193
    {"Uganda", "UGA", "UG", 4, ""},                                                      // 194
    {"Uruguay", "URY", "UY", 3, ""},                                                     // 195
    {"Uzbekistán", "UZB", "UZ", 5, ""},                                                  // 196
    {"Vanuatu", "VUT", "VU", 6, ""},                                                     // 197
    {"Venezuela, República Bolivariana de", "VEN", "VE", 3, ""},                         // 198
    {"Vietnam", "VNM", "VN", 5, ""},                                                     // 199
    {"Yemen", "YEM", "YE", 5, ""},                                                       // 200
    {"Yibuti", "DJI", "DJ", 4, ""},                                                      // 201
    {"Zambia", "ZMB", "ZM", 4, ""},                                                      // 202
    {"Zimbabue", "ZWE", "ZW", 4, ""},                                                    // 203
};

const char* const kIneGroupNames[kIneGroupCount] = {
    "Resto de la Unión Europea", "Resto de Europa", "Resto de América", "Países africanos", "Resto de Asia", "Resto del mundo",
};
