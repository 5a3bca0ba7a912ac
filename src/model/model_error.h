#pragma once
// A model operation that cannot do what it was asked (a missing building,
// board, region or item type). Callers catch it where the behaviour says the
// failure is theirs to handle.

#include <stdexcept>

namespace mahal {

class ModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An item whose options the board database cannot carry: rather than write
// the database without them (the board would lose what it holds), no
// database is written at all.
class OptionsRefused : public ModelError {
public:
    using ModelError::ModelError;
};

}  // namespace mahal
