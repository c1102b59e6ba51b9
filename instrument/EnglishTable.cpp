/*
 * Maps text numbers to built-in English strings. A contiguous array covers 98 to 314, and a switch
 * covers a few numbers past it. Each answer views a string literal, so it stays valid for the
 * program's lifetime.
 */
#include "instrument/EnglishTable.h"

#include <array>

namespace instrument {

namespace {

// First number in the array; the index is the text number minus this, so text 113 sits at index
// 15.
constexpr std::int32_t kFirst = 98;

// Texts 98 to 314, as the language libraries number them.
constexpr std::array<const char*, 217> kTexts = {
    "00",  // 98
    "00",  // 99
    "English",  // 100
    "Color Scale",  // 101
    "Echo Amplitude",  // 102
    "&Close",  // 103
    "&Postprocessing...",  // 104
    "&Apply",  // 105
    "Gorlet: Setup Data",  // 106
    "A-Scan",  // 107
    "&Freeze",  // 108
    "Un&freeze",  // 109
    "OFF",  // 110
    "Changing of this mode is impossible",  // 111
    "while DGS curve is active",  // 112
    "Attention!",  // 113
    "Modification of this parameter is impossible",  // 114
    "Value: ",  // 115
    "Gorlet - ORVEX Pulser/Receiver",  // 116
    "   DGS active (",  // 117
    " FBH)",  // 118
    "PULSER",  // 119
    "GATE A",  // 120
    "GATE B",  // 121
    "ALARM",  // 122
    "MEASURE",  // 123
    "&DGS",  // 124
    "&Save",  // 125
    "&Open",  // 126
    "&Print",  // 127
    "      &Gain",  // 128
    "      R&ange",  // 129
    "  &US Velocity",  // 130
    "Display D&elay",  // 131
    "     &Reject",  // 132
    "P&ulser Mode",  // 133
    "&Energy",  // 134
    "D&amping",  // 135
    "      P&RF",  // 136
    "Fr&equency",  // 137
    "D&isplay",  // 138
    "aSwi&tch",  // 139
    "     aSt&art",  // 140
    "     a&Width",  // 141
    "    aThr&eshold",  // 142
    "bSwi&tch",  // 143
    "     bSt&art",  // 144
    "     b&Width",  // 145
    "    bThr&eshold",  // 146
    "Alarm S&witch",  // 147
    "Alarm &Logic",  // 148
    "Se&tup Gate",  // 149
    "DAC/&TCG/DGS",  // 150
    "&Rec",  // 151
    "S&how DAC",  // 152
    "Meas &Value",  // 153
    "M&eas Mode",  // 154
    " P&robe Delay",  // 155
    "     A&ngle",  // 156
    "Positive",  // 157
    "Negative",  // 158
    "ON",  // 159
    "Curve OFF",  // 160
    "Curve ON",  // 161
    "Curve±",  // 162
    "DAC",  // 163
    "DGS",  // 164
    "TCG",  // 165
    "Update",  // 166
    "Full",  // 167
    "RF",  // 168
    "PosHalf",  // 169
    "NegHalf",  // 170
    "Flank",  // 171
    "Top",  // 172
    "SINGLE",  // 173
    "DUAL",  // 174
    "Probe: ",  // 175
    "&Probe",  // 176
    "Setup Step",  // 177
    "Angle",  // 178
    "S&kip#",  // 179
    "One of the Following Parameters ",  // 180
    "None",  // 181
    "&Cancel",  // 182
    "M&odify",  // 183
    "Equivalent &Dia",  // 184
    "&Gain",  // 185
    "&Material Attenuation",  // 186
    "&Transfer Loss",  // 187
    "Refere&nce Attenuation",  // 188
    "DGS Setup: ",  // 189
    "· Gain",  // 190
    "· Reference Attenuation",  // 191
    "· Material Attenuation",  // 192
    "· Transfer Loss",  // 193
    "was not setup correctly",  // 194
    "Creation of DGS curve is impossible",  // 195
    "Correct settings then try again",  // 196
    "&Backwall Echo",  // 197
    "Errors' Messages",  // 198
    "Length",  // 199
    "Print",  // 200
    "Stored Data is Partialy Damaged!!!",  // 201
    "ORVEX Language Selection",  // 202
    "&English",  // 203
    "&German",  // 204
    "&Russian",  // 205
    "ORVEX Language",  // 206
    "Drives:",  // 207
    "Directories:",  // 208
    "File Name:",  // 209
    "ORVEX Save/Open",  // 210
    " Non Correct File Name!",  // 211
    " Try Again Or Refer To Operating Manual",  // 212
    " Already Exists",  // 213
    " Do You Want To Replace It?",  // 214
    " File Name Is Too Long",  // 215
    " File Not Present",  // 216
    "BASIC:",  // 217
    "Gain = ",  // 218
    "Range = ",  // 219
    "Reject = ",  // 220
    "Display Delay = ",  // 221
    "Probe Delay = ",  // 222
    "US Velocity = ",  // 223
    "Pulser Mode = ",  // 224
    "Energy = ",  // 225
    "Damping = ",  // 226
    "PRF = ",  // 227
    "RECEIVER:",  // 228
    "Frequency = ",  // 229
    "Display = ",  // 230
    "GATE A:",  // 231
    "aSwitch = ",  // 232
    "GATE B:",  // 233
    "bSwitch = ",  // 234
    "Mode: ",  // 235
    "Equivalent Diameter = ",  // 236
    "Reference Attenuation = ",  // 237
    "Material Attenuation = ",  // 238
    "Transfer Loss = ",  // 239
    "release.eng",  // 240
    "Start = ",  // 241
    "Width = ",  // 242
    "Threshold = ",  // 243
    "Gorlet A-Scan and Setup List",  // 244
    "aLogic = ",  // 245
    "bLogic = ",  // 246
    "Rec = ",  // 247
    "Curve = ",  // 248
    "Measuring Mode = ",  // 249
    "Date: ",  // 250
    "Signature: ________________________",  // 251
    "Inspector's Comments",  // 252
    "T&hickness",  // 253
    "Scanning",  // 254
    "  Lo&werFreq",  // 255
    "  &UpperFreq",  // 256
    "FFT MEASUREMENTS:",  // 257
    "ORVEX t-B-Scan(Th)  Scanning Report",  // 258
    "t-B-Scan(Th) Setup",  // 259
    "Time-Wait",  // 260
    "&Time, sec",  // 261
    "Time-Out",  // 262
    "Note: 0 dB - color corresponds to the DAC (DGS) Level",  // 263
    "Note: 0 dB - color corresponds to the 50% of the screen height",  // 264
    "t-B-Scan(Th) Control Panel",  // 265
    "Te&xt",  // 266
    "&Start",  // 267
    "T&ime-out, sec",  // 268
    "&Y-Marker",  // 269
    "Waiting for signal...",  // 270
    "t-B-Scan(A) Control Panel",  // 271
    "Scanning will start in ",  // 272
    "t-TOFD Control Panel",  // 273
    "S&ave",  // 274
    "t-B-Scan(Th)",  // 275
    "t-B-Scan(A)",  // 276
    "t-TOFD",  // 277
    "&Stop",  // 278
    "ORVEX t-B-Scan(A)  Scanning Report",  // 279
    "t-B-Scan(A) Setup",  // 280
    "t-TOFD Setup",  // 281
    "ORVEX t-TOFD Scanning Report",  // 282
    "Gate A should be turned on prior to starting t-B-Scan(A) Scanning",  // 283
    "ORVEX Pulser/Receiver/Recorder (Gorlet)",  // 284
    "t-B-Scan(A), t-B-Scan(Th), t-TOFD Scanning is not allowed while in FFT mode",  // 285
    "Gate A should be placed inside the display range prior to starting t-B-Scan(A) Scanning",  // 286
    "The receiver should be switched to RF mode prior to starting t-TOFD Scanning",  // 287
    "The display range is too small",  // 288
    "t-B-Scan(Th) Scanningis not allowed while in DGS mode",  // 289
    "t-B-Scan(Th) Scanningis not allowed while in FFT mode",  // 290
    "Gate A should be turned on prior to starting t-B-Scan(Th) Scanning",  // 291
    "Gate A should be placed inside the display range prior to starting t-B-Scan(Th) Scanning",  // 292
    "Active Pointe&r",  // 293
    "Poi&nter Position",  // 294
    " sec",  // 295
    "Time",  // 296
    "Ba&ck",  // 297
    "t-B-Scan (&A)",  // 298
    "&t-TOFD",  // 299
    "Th&ermal",  // 300
    "t-B-Scan (T&h)",  // 301
    "&Gray",  // 302
    "Colo&r",  // 303
    "T&ime-Wait, sec",  // 304
    "Y-Marker = ",  // 305
    "50% Screen Height",  // 306
    "DAC (DGS) Level",  // 307
    "Kovra: Setup Data",  // 308
    "T&hreshold",  // 309
    "Kovra A-Scan and Setup List",  // 310
    "Kovra - ORVEX Pulser/Receiver",  // 311
    "Pulse Width",  // 312
    "&Time",  // 313
    "FFT and Setup List",  // 314
};

}  // namespace

std::optional<std::string_view> EnglishText(std::int32_t id) {
    // The bound comes from the array's size: 217 entries give indexes 0 to 216, so 314 is the last
    // hit and 315 falls through to the switch.
    if (id >= kFirst && id < kFirst + static_cast<std::int32_t>(kTexts.size())) return kTexts[id - kFirst];
    // Beyond the numbered list: captions that only language libraries fill (315 to 319),
    // the freeze button in peak hold and the report's peak-hold note.
    switch (id) {
        case 315:
        case 316:
        case 317:
        case 318:
        // These answer an empty text rather than nullopt, so callers see the numbers as known.
        case 319: return "";
        case 321: return "Peak";
        case 322: return "Peak Hold";
        // 320 is not listed, so it yields nullopt like any other unknown number.
        default: return std::nullopt;
    }
}

}  // namespace instrument
