// SPDX-License-Identifier: Apache-2.0
// Which of an algorithm's two parameter lists an operation works on.
#ifndef PARAMS_PARAMDIRECTION_H
#define PARAMS_PARAMDIRECTION_H

namespace rk {

enum class ParamDirection {
    Input,
    Output,
};

} // namespace rk

#endif // PARAMS_PARAMDIRECTION_H
