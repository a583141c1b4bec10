// Which of an algorithm's two parameter lists an operation works on.
#ifndef PARAMDIRECTION_H
#define PARAMDIRECTION_H

enum class ParamDirection {
    Input,
    Output,
};

#endif // PARAMDIRECTION_H
