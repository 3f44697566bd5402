#pragma once
// Numbers of the string-table texts that several places of the link show.
namespace LinkText {
constexpr int CommunicationError = 78;      // "Communication error" (+ result code)
constexpr int SelectorNotFound = 99;        // "Coin selector not found!"
constexpr int FactoryPasswordCaption = 115; // "Enter factory password"
constexpr int PinCaption = 116;             // "Enter PIN"
constexpr int IncorrectPasswordCharacter = 160;
constexpr int IncorrectPasswordLength = 161;
constexpr int NotAllowed = 296;    // "This operation is not allowed!"
constexpr int WrongPassword = 321; // "Wrong Password"
} // namespace LinkText
