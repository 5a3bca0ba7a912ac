#pragma once
// A field that holds a secret (a password, a PIN): masked as it is typed,
// kept from input methods' suggestions and memory, and, while it still
// holds the text it was given, wholly selected whenever it is pressed or
// gains the focus, so that what is typed replaces that text and is never
// appended to it. The first edit ends that.
class QLineEdit;

namespace mahal {

void makeSecretField(QLineEdit* field);

}  // namespace mahal
