#pragma once
// A viewer's grid keeps each cell's text as the file gave it (blanks and all) beside the
// text it shows, so that its rows can be read back whole and written again in a new order.
#include <QTableWidget>

#include <array>
#include <string>
#include <vector>

#include "platform/ui/Seam.h"

// A cell showing `shown` that keeps `text`.
inline QTableWidgetItem* GridCell(const std::string& text, const std::string& shown) {
    auto* item = new QTableWidgetItem(ui::DisplayText(shown));
    item->setData(Qt::UserRole, QByteArray::fromStdString(text));
    return item;
}

template <std::size_t Columns>
std::vector<std::array<std::string, Columns>> GridRows(const QTableWidget& grid) {
    std::vector<std::array<std::string, Columns>> rows(static_cast<std::size_t>(grid.rowCount()));
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < static_cast<int>(Columns); ++c)
            if (const QTableWidgetItem* item = grid.item(r, c))
                rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                    item->data(Qt::UserRole).toByteArray().toStdString();
    return rows;
}
