/*
 * Runs one SQL statement against a database through its recordsets. Each statement is parsed and
 * its names are bound by TableScope to one table's columns or to parameter values, then evaluated
 * record by record. A SELECT collects the chosen row ids and hands them to the recordset as its
 * result. UPDATE edits each matching record, DELETE chooses its records first and then deletes
 * them, and INSERT adds rows from a VALUES list or from another select. Changing statements run
 * inside StatementChanges so their changes are kept or dropped together, and guarded() turns
 * SqlError and RecordsetFailure into a Status.
 */
#include "mdbengine/dao/SqlRunner.h"

#include "mdbengine/dao/Database.h"
#include "mdbengine/dao/DatabaseFile.h"
#include "mdbengine/dao/Recordset.h"
#include "mdbengine/sql/SqlError.h"
#include "mdbengine/sql/SqlEvaluator.h"
#include "mdbengine/sql/SqlParser.h"
#include "mdbengine/tables/KeyOrder.h"
#include "mdbengine/tables/Names.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <set>

namespace mdbengine {

using sql::Assignment;
using sql::evaluate;
using sql::OrderItem;
using sql::parseStatement;
using sql::RowValues;
using sql::SelectItem;
using sql::SqlError;
using sql::SqlExpression;
using sql::SqlSelect;
using sql::SqlStatement;

namespace {

using Kind = SqlExpression::Kind;

// A recordset call failed; its error is already in the engine's Errors.
struct RecordsetFailure {
    // Handed back unchanged by guarded(), without recording the error again.
    Status status;
};

// Turns a failed Status into an exception, so a walk or a statement stops at the first recordset
// failure.
void check(Status status) {
    if (failed(status))
        throw RecordsetFailure{status};
}

// Uppercases ASCII so that names differing only in case count once among the wanted parameters.
std::string upperName(std::string text) {
    for (char& c : text)
        c = file::upperAscii(c);
    return text;
}

// Binds the names of a statement to the columns of its table, or to parameters.
class TableScope {
public:
    // table may be null, as for INSERT ... VALUES. The parameters are held by reference and must
    // outlive the scope.
    TableScope(const file::TableDefinition* table, std::string name, std::string alias,
               const ParameterValues& parameters)
        : table_(table), name_(std::move(name)), alias_(std::move(alias)), parameters_(parameters) {
    }

    // An empty qualifier matches any scope; the alias matches only when one was given.
    bool names(const std::string& qualifier) const {
        return qualifier.empty() || file::sameName(qualifier, name_) ||
               (!alias_.empty() && file::sameName(qualifier, alias_));
    }

    std::optional<std::size_t> columnOf(const std::string& qualifier,
                                        const std::string& name) const {
        // Without a table no name is a column, so every name goes to the parameters.
        if (!table_ || !names(qualifier))
            return std::nullopt;
        for (std::size_t i = 0; i < table_->columns.size(); ++i)
            if (file::sameName(table_->columns[i].name, name))
                return i;
        return std::nullopt;
    }

    // Operands are bound first, depth-first. A name that already has a column is left as it is.
    void bind(SqlExpression& expression) {
        for (auto& operand : expression.operands)
            bind(*operand);
        if (expression.kind != Kind::Name || expression.column)
            return;
        // Each '?' counts as a parameter without a value.
        if (expression.name == "?") {
            ++unnamed_;
            return;
        }
        // A column is tried before the parameters, so a column wins over a parameter of the same
        // name.
        if ((expression.column = columnOf(expression.qualifier, expression.name)))
            return;
        std::string full = expression.describe();
        // A parameter matches either the full qualified name or the bare name.
        for (const auto& [name, value] : parameters_)
            if (file::sameName(name, full) || file::sameName(name, expression.name)) {
                expression.value = value;
                return;
            }
        // Names found neither as a column nor as a parameter are kept uppercased, so a name used
        // twice counts once.
        wanted_.insert(upperName(full));
    }

    // Every name found a column or a value.
    void requireParameters() const {
        // The count goes into the error: two unknown names and one '?' give "3".
        std::size_t missing = wanted_.size() + unnamed_;
        if (missing > 0)
            throw SqlError(ErrorNumber::TooFewParameters, std::to_string(missing));
    }

    // Valid only when the scope has a table.
    const file::TableDefinition& table() const { return *table_; }

private:
    const file::TableDefinition* table_;
    std::string name_;
    std::string alias_;
    const ParameterValues& parameters_;
    std::set<std::string> wanted_;
    std::size_t unnamed_ = 0;
};

// The current record of a recordset; each column read once.
class CurrentRecord : public RowValues {
public:
    explicit CurrentRecord(Recordset& recordset, std::size_t columns)
        : RowValues(recordset.textOrder()), recordset_(recordset), values_(columns) {}

    // Reads the column through the recordset the first time and returns the kept value until
    // forget(). A failed read throws.
    Variant column(std::size_t index) override {
        if (!values_[index]) {
            Variant value;
            check(recordset_.columnValue(index, value));
            values_[index] = std::move(value);
        }
        return *values_[index];
    }
    // Must be called for each new record, else the previous record's values are returned.
    void forget() { std::fill(values_.begin(), values_.end(), std::nullopt); }

private:
    Recordset& recordset_;
    std::vector<std::optional<Variant>> values_;
};

// Values with no record behind them (INSERT ... VALUES): their names are parameters.
class NoRecord : public RowValues {
public:
    explicit NoRecord(file::TextOrder order) : RowValues(order) {}
    // Every column reads as Null; the listed values come only from literals and parameters.
    Variant column(std::size_t) override { return Variant::null(); }
};

// An output column of a select: the name it is shown under and its expression.
struct OutputColumn {
    std::string name;
    std::unique_ptr<SqlExpression> expression;
};

// Builds a name already bound to its column index, so bind() leaves it as it is.
std::unique_ptr<SqlExpression> columnExpression(const file::TableDefinition& table,
                                                std::size_t index) {
    auto expression = SqlExpression::make(Kind::Name, {}, {});
    expression->name = table.columns[index].name;
    expression->column = index;
    return expression;
}

std::vector<OutputColumn> outputColumns(SqlSelect& select, TableScope& scope) {
    std::vector<OutputColumn> output;
    for (SelectItem& item : select.items) {
        if (!item.expression) {
            // A star qualified by a name that is neither the table nor its alias is refused.
            if (!item.starTable.empty() && !scope.names(item.starTable))
                throw SqlError(ErrorNumber::TableNotFound, item.starTable);
            for (std::size_t i = 0; i < scope.table().columns.size(); ++i)
                output.push_back(
                    {scope.table().columns[i].name, columnExpression(scope.table(), i)});
            continue;
        }
        scope.bind(*item.expression);
        std::string name = item.alias;
        // Unnamed computed columns are numbered from the output position, star columns included: a
        // computed third output column is "Expr1002".
        if (name.empty())
            name = item.expression->kind == Kind::Name
                       ? item.expression->name
                       : "Expr" + std::to_string(1000 + output.size());
        output.push_back({std::move(name), std::move(item.expression)});
    }
    return output;
}

// ORDER BY may name an output column by the name the select gives it.
void bindOrder(SqlSelect& select, const std::vector<OutputColumn>& output, TableScope& scope) {
    for (OrderItem& item : select.orderBy) {
        SqlExpression& expression = *item.expression;
        // Only unqualified names that are not columns of the table are sought among the output
        // names, and only an output that is a plain column can lend its index.
        if (expression.kind == Kind::Name && expression.qualifier.empty() &&
            !scope.columnOf({}, expression.name))
            for (const OutputColumn& column : output)
                if (file::sameName(column.name, expression.name) && column.expression->column) {
                    expression.column = column.expression->column;
                    break;
                }
        // Binding afterwards leaves a matched name alone; any other name goes to the columns or
        // the parameters.
        scope.bind(expression);
    }
}

// A record a select chose: its row, its values and the keys it is ordered by (texts by the
// bytes of their keys).
struct Chosen {
    std::uint32_t rowId = 0;
    std::vector<Variant> values;
    std::vector<Variant> keys;
};

// Values in their sorting forms, which compare without regard to the order they came in.
int compareRows(const std::vector<Variant>& a, const std::vector<Variant>& b,
                const std::vector<OrderItem>* order) {
    // Compares position by position and stops at the first difference; DESCENDING flips only that
    // item. Without an order every position is ascending.
    for (std::size_t i = 0; i < a.size(); ++i) {
        // No text is left in them: either order compares them alike.
        int result = file::compareKeyValues(a[i], b[i], file::TextOrder::Jet4);
        if (result != 0)
            return order && (*order)[i].descending ? -result : result;
    }
    return 0;
}

std::vector<Variant> sortingForms(const std::vector<Variant>& values, file::TextOrder order) {
    std::vector<Variant> forms;
    forms.reserve(values.size());
    // Each value is made caseless and then put in its sorting form, so texts that differ only in
    // case compare equal.
    for (const Variant& value : values)
        forms.push_back(file::sortingForm(file::caselessForm(value), order));
    return forms;
}

// Walks a table's records in order; `visit` decides where the walk goes on (it moves on or
// deletes the record).
template <typename Visit>
void walk(Recordset& recordset, Visit visit) {
    bool atEnd = false;
    // eof() is checked before every visit, so each visit must leave the recordset on another
    // record or at the end.
    for (check(recordset.eof(atEnd)); !atEnd; check(recordset.eof(atEnd)))
        visit();
}

// The records a select chooses, with their values, without duplicates when it says
// DISTINCT, in its order.
std::vector<Chosen> choose(Recordset& recordset, const SqlSelect& select,
                           const std::vector<OutputColumn>& output) {
    std::vector<Chosen> chosen;
    CurrentRecord record(recordset, recordset.table().columns.size());
    walk(recordset, [&] {
        record.forget();
        if (!select.where || holds(*select.where, record)) {
            Chosen row;
            // Expects a current row id while not at the end.
            row.rowId = *recordset.currentRowId();
            for (const OutputColumn& column : output)
                row.values.push_back(evaluate(*column.expression, record));
            for (const OrderItem& item : select.orderBy)
                row.keys.push_back(file::sortingForm(
                    file::caselessForm(evaluate(*item.expression, record)), record.textOrder()));
            chosen.push_back(std::move(row));
        }
        check(recordset.moveNext());
    });
    if (select.distinct) {
        // Duplicates are found by sorting on the values, as the engine does, so that the
        // result without an order of its own comes in the order of its columns; texts the
        // keys call equal are one.
        std::vector<std::pair<std::vector<Variant>, std::size_t>> forms;
        // Each row is paired with its index so that the stable sort keeps the earliest of each
        // equal run in table order.
        for (std::size_t i = 0; i < chosen.size(); ++i)
            forms.emplace_back(sortingForms(chosen[i].values, record.textOrder()), i);
        std::stable_sort(forms.begin(), forms.end(), [](const auto& a, const auto& b) {
            return compareRows(a.first, b.first, nullptr) < 0;
        });
        std::vector<Chosen> distinct;
        for (std::size_t i = 0; i < forms.size(); ++i)
            if (i == 0 || compareRows(forms[i - 1].first, forms[i].first, nullptr) != 0)
                distinct.push_back(std::move(chosen[forms[i].second]));
        chosen = std::move(distinct);
    }
    // The ORDER BY sort runs after DISTINCT. Being stable, it keeps rows with equal keys in the
    // order they had.
    if (!select.orderBy.empty())
        std::stable_sort(chosen.begin(), chosen.end(), [&](const Chosen& a, const Chosen& b) {
            return compareRows(a.keys, b.keys, &select.orderBy) < 0;
        });
    return chosen;
}

// The statement's changes are kept or dropped together.
class StatementChanges {
public:
    // Begins the statement when constructed. Destroyed without keep(), including during an
    // exception, it ends the statement and drops its changes.
    explicit StatementChanges(DatabaseFile& file) : file_(file) { file_.beginStatement(); }
    ~StatementChanges() {
        if (!kept_)
            file_.endStatement(false);
    }
    StatementChanges(const StatementChanges&) = delete;
    StatementChanges& operator=(const StatementChanges&) = delete;
    // After this the destructor ends nothing more.
    void keep() {
        file_.endStatement(true);
        kept_ = true;
    }

private:
    DatabaseFile& file_;
    bool kept_ = false;
};

std::size_t targetColumn(const TableScope& scope, const std::string& qualifier,
                         const std::string& name) {
    // Callers pass an empty qualifier, so only the bare name is matched against the table's
    // columns.
    if (std::optional<std::size_t> column = scope.columnOf(qualifier, name))
        return *column;
    throw SqlError(ErrorNumber::ItemNotFound, {},
                   "The table has no field '" + name + "' to write into.");
}

class Runner {
public:
    // Holds references; the database and the parameters must outlive the runner.
    Runner(const Database& database, const ParameterValues& parameters)
        : database_(database), parameters_(parameters) {}

    std::shared_ptr<Recordset> table(const std::string& name, bool readOnly) {
        std::shared_ptr<Recordset> recordset;
        check(database_.openTable(name, readOnly, recordset));
        return recordset;
    }

    std::shared_ptr<Recordset> select(SqlSelect& select, bool readOnly,
                                      const std::string& statement) {
        // A DISTINCT select is opened read-only whatever the caller asked for.
        std::shared_ptr<Recordset> recordset = table(select.table, readOnly || select.distinct);
        TableScope scope(&recordset->table(), select.table, select.alias, parameters_);
        std::vector<OutputColumn> output = outputColumns(select, scope);
        // ORDER BY is bound after the outputs so it can use their names.
        bindWhere(select, scope);
        bindOrder(select, output, scope);
        scope.requireParameters();
        std::vector<Recordset::ResultField> fields;
        for (const OutputColumn& column : output) {
            // Only plain columns can be shown; a computed output is refused before any record is
            // read.
            if (!column.expression->column)
                throw SqlError(ErrorNumber::NotSupported, {},
                               "A select here shows columns of its table; '" + column.name +
                                   "' is computed.");
            fields.push_back({*column.expression->column, column.name});
        }
        std::vector<std::uint32_t> rows;
        for (const Chosen& row : choose(*recordset, select, output))
            rows.push_back(row.rowId);
        recordset->showQueryResult(statement, std::move(rows), std::move(fields));
        return recordset;
    }

    std::int32_t update(SqlStatement& statement) {
        SqlSelect& select = statement.select;
        std::shared_ptr<Recordset> recordset = table(select.table, false);
        TableScope scope(&recordset->table(), select.table, select.alias, parameters_);
        std::vector<std::size_t> targets;
        for (Assignment& assignment : statement.assignments) {
            // Targets are resolved before their values are bound and are never qualified.
            targets.push_back(targetColumn(scope, {}, assignment.column));
            scope.bind(*assignment.value);
        }
        bindWhere(select, scope);
        scope.requireParameters();
        std::int32_t count = 0;
        CurrentRecord record(*recordset, recordset->table().columns.size());
        // Begun after binding, so a binding error throws before any statement begins.
        StatementChanges changes(*recordset->file());
        walk(*recordset, [&] {
            record.forget();
            if (!select.where || holds(*select.where, record)) {
                // All values are evaluated before edit(), so each assignment sees the record's old
                // values: SET A = B, B = A swaps them.
                std::vector<Variant> values;
                for (const Assignment& assignment : statement.assignments)
                    values.push_back(evaluate(*assignment.value, record));
                check(recordset->edit());
                for (std::size_t i = 0; i < targets.size(); ++i)
                    check(recordset->setColumnValue(targets[i], values[i]));
                check(recordset->update());
                ++count;
            }
            check(recordset->moveNext());
        });
        // Reached only when the walk ends without an exception; otherwise the destructor drops the
        // changes.
        changes.keep();
        check(recordset->close());
        return count;
    }

    std::int32_t remove(SqlStatement& statement) {
        SqlSelect& select = statement.select;
        std::shared_ptr<Recordset> recordset = table(select.table, false);
        TableScope scope(&recordset->table(), select.table, select.alias, parameters_);
        bindWhere(select, scope);
        scope.requireParameters();
        // The records are chosen before any goes: a deletion that cascades to records of
        // this table takes some of them with it, and they are no less deleted by the
        // statement for that.
        std::vector<std::uint32_t> chosen;
        CurrentRecord record(*recordset, recordset->table().columns.size());
        walk(*recordset, [&] {
            record.forget();
            if (!select.where || holds(*select.where, record))
                chosen.push_back(*recordset->currentRowId());
            check(recordset->moveNext());
        });
        // Sorted for binary_search() in the second walk.
        std::sort(chosen.begin(), chosen.end());
        StatementChanges changes(*recordset->file());
        // With nothing chosen, nothing is walked and the count is 0.
        if (!chosen.empty()) {
            check(recordset->moveFirst());
            walk(*recordset, [&] {
                if (!std::binary_search(chosen.begin(), chosen.end(), *recordset->currentRowId())) {
                    check(recordset->moveNext());
                    return;
                }
                // The recordset stands between records; the next one is a move away.
                check(recordset->deleteRecord());
                // After a deletion the recordset may stand at the end, and moveNext() is called
                // only when it does not.
                bool atEnd = false;
                check(recordset->eof(atEnd));
                if (!atEnd)
                    check(recordset->moveNext());
            });
        }
        changes.keep();
        check(recordset->close());
        return static_cast<std::int32_t>(chosen.size());
    }

    std::int32_t insert(SqlStatement& statement) {
        std::shared_ptr<Recordset> target = table(statement.target, false);
        TableScope targetScope(&target->table(), statement.target, {}, parameters_);
        std::vector<std::string> names;
        // Source rows are read before the target columns are resolved; selected rows come from a
        // table opened read-only.
        std::vector<std::vector<Variant>> rows = statement.fromSelect
                                                     ? selectedValues(statement.select, names)
                                                     : listedValues(statement, target->textOrder());
        std::vector<std::size_t> columns;
        for (const std::string& name : statement.columns)
            columns.push_back(targetColumn(targetScope, {}, name));
        // With no column list, INSERT ... SELECT writes into the target columns named like the
        // select's outputs, while VALUES fills the columns in table order.
        if (statement.columns.empty() && statement.fromSelect)
            for (const std::string& name : names)
                columns.push_back(targetColumn(targetScope, {}, name));
        if (statement.columns.empty() && !statement.fromSelect) {
            columns.resize(target->table().columns.size());
            std::iota(columns.begin(), columns.end(), std::size_t{0});
        }
        std::size_t given = statement.fromSelect ? names.size() : statement.values.size();
        // Three values for two listed columns, for instance, give ValuesCountMismatch before
        // anything is added.
        if (given != columns.size())
            throw SqlError(ErrorNumber::ValuesCountMismatch, {});
        // Begun only after every source row has been read.
        StatementChanges changes(*target->file());
        for (const std::vector<Variant>& row : rows) {
            check(target->addNew());
            for (std::size_t i = 0; i < columns.size(); ++i)
                check(target->setColumnValue(columns[i], row[i]));
            check(target->update());
        }
        changes.keep();
        check(target->close());
        return static_cast<std::int32_t>(rows.size());
    }

private:
    void bindWhere(SqlSelect& select, TableScope& scope) {
        if (select.where)
            scope.bind(*select.where);
    }

    std::vector<std::vector<Variant>> listedValues(SqlStatement& statement, file::TextOrder order) {
        // A scope with no table makes every name a parameter; the result is a single row.
        TableScope scope(nullptr, {}, {}, parameters_);
        for (auto& value : statement.values)
            scope.bind(*value);
        scope.requireParameters();
        NoRecord none(order);
        std::vector<Variant> row;
        for (const auto& value : statement.values)
            row.push_back(evaluate(*value, none));
        return {row};
    }

    std::vector<std::vector<Variant>> selectedValues(SqlSelect& select,
                                                     std::vector<std::string>& names) {
        std::shared_ptr<Recordset> source = table(select.table, true);
        TableScope scope(&source->table(), select.table, select.alias, parameters_);
        std::vector<OutputColumn> output = outputColumns(select, scope);
        bindWhere(select, scope);
        bindOrder(select, output, scope);
        scope.requireParameters();
        // Names are filled in output order. Computed outputs are allowed here, unlike in select().
        for (const OutputColumn& column : output)
            names.push_back(column.name);
        std::vector<std::vector<Variant>> rows;
        for (Chosen& row : choose(*source, select, output))
            rows.push_back(std::move(row.values));
        return rows;
    }

    const Database& database_;
    const ParameterValues& parameters_;
};

template <typename Work>
Status guarded(Errors& errors, Work work) {
    try {
        return work();
    } catch (const SqlError& error) {
        // A SqlError with its own wording is recorded as it stands; otherwise a message is made
        // from its subject. A RecordsetFailure is already recorded, and other exceptions pass
        // through.
        if (error.ownWords())
            return errors.failSaying(error.number(), error.detail());
        return errors.fail(error.number(), error.subject(), error.detail());
    } catch (const RecordsetFailure& failure) {
        return failure.status;
    }
}

} // namespace

Status SqlRunner::open(const std::string& text, bool readOnly, std::shared_ptr<Recordset>& result) {
    // Cleared first, so a failed open leaves no recordset behind.
    result.reset();
    return guarded(errors_, [&] {
        SqlStatement statement = parseStatement(text);
        if (statement.kind != SqlStatement::Kind::Select)
            throw SqlError(ErrorNumber::InvalidOperation, {},
                           "An action query gives no records; run it with Execute.");
        result = Runner(database_, parameters_).select(statement.select, readOnly, text);
        return statusOk;
    });
}

Status SqlRunner::execute(const std::string& text, std::int32_t& recordsAffected) {
    // Stays 0 when the statement fails before counting.
    recordsAffected = 0;
    return guarded(errors_, [&] {
        SqlStatement statement = parseStatement(text);
        Runner runner(database_, parameters_);
        switch (statement.kind) {
        case SqlStatement::Kind::Select:
            throw SqlError(ErrorNumber::CannotExecuteSelect, {});
        case SqlStatement::Kind::Insert:
            recordsAffected = runner.insert(statement);
            break;
        case SqlStatement::Kind::Update:
            recordsAffected = runner.update(statement);
            break;
        case SqlStatement::Kind::Delete:
            recordsAffected = runner.remove(statement);
            break;
        }
        return statusOk;
    });
}

} // namespace mdbengine
