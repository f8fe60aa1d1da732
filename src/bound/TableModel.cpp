/*
 * Shows the records of a DataSource's table as a flat, read-only Qt table model whose columns come
 * from a GridColumn list. Rows are read lazily in pages of pageSize records by rowValues() and
 * kept in m_pages, a most-recently-used list capped at pagesKept. The source's row and state
 * notifications lead to reload(), a full reset with a fresh count; its data notifications lead to
 * onDataChange(), which drops only the affected pages. m_rows is the count the view sees and
 * changes only inside a reset. A record being edited is shown from its live fields, not from the
 * cache.
 */
#include "bound/TableModel.h"

#include "engine/EngineError.h"

#include "engine/DataSource.h"
#include "engine/Field.h"
#include "engine/Table.h"

#include <algorithm>

namespace bound {

TableModel::TableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void TableModel::setDataSource(engine::DataSource* source)
{
    // The handlers kept for the previous source are discarded before the new source's are added.
    m_connections.clear();
    m_source = source;
    if (source) {
        m_connections.push_back(source->onRowsChanged([this] { reload(); }));
        m_connections.push_back(source->onDataChange([this](engine::Field* field) { onDataChange(field); }));
        // Only a table that has become inactive forces a reset, so the view empties; other state
        // changes leave the cache alone.
        m_connections.push_back(source->onStateChange([this] {
            if (m_source && !m_source->table().active())
                reload();
        }));
    }
    // Runs for a null source too, which leaves zero rows.
    reload();
}

void TableModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    // Cached rows are laid out by the old column list, with fillers inserted at the old positions,
    // so they cannot be reused.
    m_pages.clear();
    endResetModel();
}

void TableModel::reload()
{
    beginResetModel();
    m_pages.clear();
    // No source or an inactive table gives zero rows.
    m_rows = (m_source && m_source->table().active()) ? m_source->table().recordCount() : 0;
    endResetModel();
    emit currentRowChanged(currentRow());
}

void TableModel::onDataChange(engine::Field* field)
{
    // While the table's controls are disabled changes are ignored; the null-field call that
    // follows catches up.
    if (!m_source || m_source->table().controlsDisabled())
        return;
    const int row = currentRow();
    // The page is row / pageSize: if pageSize were 50, row 130 would drop page 2 and leave the
    // other pages cached.
    if (field && row >= 0 && row < m_rows) {
        // A value of the current record changed: that row is read again.
        m_pages.remove_if([row](const auto& page) { return page.first == row / pageSize; });
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        return;
    }
    if (!field) {
        const int rows = m_source->table().active() ? m_source->table().recordCount() : 0;
        // A changed count cannot be patched row by row here, so the model is reset.
        if (rows != m_rows) {
            reload();
            return;
        }
        // The visible rows may show other values after a cancel or an
        // enabling of the controls: read the pages again lazily.
        m_pages.clear();
        if (m_rows > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
    }
    emit currentRowChanged(row);
}

int TableModel::currentRow() const
{
    if (!m_source || !m_source->table().active())
        return -1;
    return m_source->table().rowIndex();
}

void TableModel::moveTo(int row)
{
    // Rows outside the model and the row already current issue no move.
    if (!m_source || row < 0 || row >= m_rows || row == currentRow())
        return;
    m_source->table().moveToRow(row);
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

const QVariantList* TableModel::rowValues(int row) const
{
    const int page = row / pageSize;
    // A linear search is enough, since the list never holds more than pagesKept pages after an
    // insert.
    auto it = std::find_if(m_pages.begin(), m_pages.end(), [page](const auto& p) { return p.first == page; });
    if (it == m_pages.end()) {
        // A column without a field is a blank filler: nothing is read for it.
        QStringList names;
        for (const auto& column : m_columns)
            if (!column.field.isEmpty())
                names << column.field;
        std::vector<QVariantList> rows;
        try {
            // Asks for pageSize records from the page's first row, reading only the named fields.
            rows = m_source->table().readRows(page * pageSize, pageSize, names);
        } catch (const engine::EngineError&) {
            // Asked from inside painting, where no box may open: the rows show
            // blank and are asked again at the next paint; the table's own
            // operations report the fault.
            return nullptr;
        }
        // Fillers are inserted so a value's position equals its column: columns A, blank, B read
        // as a, b and become a, null, b.
        for (QVariantList& values : rows)
            for (int c = 0; c < int(m_columns.size()); ++c)
                if (m_columns[size_t(c)].field.isEmpty())
                    values.insert(c, QVariant());
        // Pages that are hit are moved to the front, so the back page, evicted when the list
        // exceeds pagesKept, is the least recently used.
        m_pages.emplace_front(page, std::move(rows));
        if (m_pages.size() > pagesKept)
            m_pages.pop_back();
        it = m_pages.begin();
    } else if (it != m_pages.begin()) {
        // splice moves the list node, so the page's rows are not copied.
        m_pages.splice(m_pages.begin(), m_pages, it);
        it = m_pages.begin();
    }
    const int offset = row % pageSize;
    // A page past the table's end comes back short, and rows beyond it show blank.
    if (offset >= int(it->second.size()))
        return nullptr;
    return &it->second[offset];
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    // Rejects invalid or foreign indexes before m_columns is indexed with the column.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !m_source)
        return {};
    const GridColumn& column = m_columns[index.column()];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column.alignment);
    if (role != Qt::DisplayRole)
        return {};
    engine::Table& table = m_source->table();
    // The record being edited shows what it holds now, before it is posted.
    if (table.editing() && index.row() == currentRow()) {
        // When no field has the column's name, the cached row is shown instead.
        if (engine::Field* field = table.findField(column.field))
            return field->asString();
    }
    const QVariantList* values = rowValues(index.row());
    if (!values || index.column() >= values->size())
        return {};
    return engine::displayText(values->at(index.column()));
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[section].titleAlignment);
    return {};
}

int TableModel::displayWidth(int column) const
{
    if (!m_source || column < 0 || column >= int(m_columns.size()))
        return 0;
    engine::Field* field = m_source->table().findField(m_columns[column].field);
    // Gives 0 for no source, a column out of range or a column whose field is not found.
    return field ? field->displayWidth() : 0;
}

} // namespace bound
