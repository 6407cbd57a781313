/*
 * Builds expression nodes, keeping each node's depth as one more than its deepest operand, so that
 * a tree is refused when it is built rather than when it is walked. describe() gives the short
 * form of a node used in messages.
 */
#include "mdbengine/sql/SqlExpression.h"

#include "mdbengine/sql/SqlError.h"

#include <algorithm>

namespace mdbengine::sql {

// A depth equal to maxExpressionDepth is allowed; one level more throws.
void checkExpressionDepth(std::size_t depth) {
    if (depth > maxExpressionDepth)
        throw SqlError(ErrorNumber::QueryTooComplex, {},
                       "Its expressions are nested or chained more than " +
                           std::to_string(maxExpressionDepth) + " levels deep.");
}

std::unique_ptr<SqlExpression> SqlExpression::literal(Variant value) {
    auto expression = std::make_unique<SqlExpression>();
    expression->value = std::move(value);
    return expression;
}

std::unique_ptr<SqlExpression>
SqlExpression::make(Kind kind, std::string op,
                    std::vector<std::unique_ptr<SqlExpression>> operands) {
    auto expression = std::make_unique<SqlExpression>();
    // Operands of depth 3 and 5 give a node of depth 6; a node without operands has depth 1.
    std::size_t below = 0;
    for (const auto& operand : operands)
        below = std::max(below, operand->depth);
    // Checked before anything is moved, so a refused node frees its operands along with the
    // argument.
    checkExpressionDepth(below + 1);
    expression->kind = kind;
    expression->op = std::move(op);
    expression->operands = std::move(operands);
    expression->depth = below + 1;
    return expression;
}

std::string SqlExpression::describe() const {
    if (kind == Kind::Name)
        return qualifier.empty() ? name : qualifier + "." + name;
    // A text literal is quoted in single quotes; every other node reads as the word "expression".
    if (kind == Kind::Literal && value.isString())
        return "'" + value.stringValue() + "'";
    return "expression";
}

} // namespace mdbengine::sql
