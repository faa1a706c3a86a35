/*
 * Joins datasets, data sources and the data links of controls: each source sits on its dataset's
 * FDataSources list and each link on its source's FLinks list, and every join or leave has the
 * dataset size its window again through updateBufferCount. Dataset events arrive through
 * TDataSource::dataEvent, which caches the effective state, hands each event to every link, then
 * fires the source's own handlers. Each link keeps FFirstRecord, its view's offset into the
 * dataset window, and updateRange clamps it so the active record stays in view. TFieldDataLink
 * narrows a link to one named field and turns the callbacks into control events, with FModified
 * marking input not yet written.
 */
#include "framework/DataSource.h"

#include <algorithm>

// ---- TDataSource -------------------------------------------------------------------

TDataSource::TDataSource(TComponent *owner) : TComponent(owner) {}

TDataSource::~TDataSource() {
    // The links are cut by hand instead of through SetDataSource, so no link callback runs and the
    // window is not resized once per link; the loop walks a copy of the list.
    for (TDataLink *link : std::vector<TDataLink *>(FLinks)) {
        link->FDataSource = nullptr;
        link->FActive = false;
        link->FEditing = false;
    }
    FLinks.clear();
    // Detach without telling anyone: the handlers may be gone already.
    leaveDataSet();
}

// Takes this source off its dataset's list; the dataset sizes its window
// again for the links that remain.
void TDataSource::leaveDataSet() {
    if (!FDataSet)
        return;
    TDataSet *old = FDataSet;
    std::erase(old->FDataSources, this);
    // After this the dataset's removal no longer notifies this source.
    RemoveFreeNotification(old);
    FDataSet = nullptr;
    old->updateBufferCount();
}

void TDataSource::SetDataSet(TDataSet *dataSet) {
    if (dataSet == FDataSet)
        return;
    // The old dataset is left first, so its window shrinks for the links that remain, before the
    // new one sizes its window with them; updateState then brings the links to the new state.
    leaveDataSet();
    FDataSet = dataSet;
    if (dataSet) {
        dataSet->FDataSources.push_back(this);
        FreeNotification(dataSet);
        dataSet->updateBufferCount();
    }
    updateState();
}

void TDataSource::Notification(TComponent *component, TOperation operation) {
    TComponent::Notification(component, operation);
    // The dataset detaches its sources itself; this only covers a dataset
    // that is gone without having done so.
    if (operation == TOperation::opRemove && component == FDataSet) {
        // FDataSet is cleared without leaveDataSet, since the dataset that is gone must not be
        // touched.
        FDataSet = nullptr;
        updateState();
    }
}

void TDataSource::SetEnabled(bool value) {
    // Disabling makes State read dsInactive, so updateState turns every link inactive.
    FEnabled = value;
    updateState();
}

TDataSetState TDataSource::State() const {
    return FEnabled && FDataSet ? FDataSet->State() : dsInactive;
}

void TDataSource::Edit() {
    // Nothing happens outside browse state, for example while inserting or with no dataset.
    if (FAutoEdit && FDataSet && FDataSet->State() == dsBrowse)
        FDataSet->Edit();
}

void TDataSource::updateState() {
    const TDataSetState state = State();
    // Links and OnStateChange hear only of a real change against the cached FState.
    if (state == FState)
        return;
    FState = state;
    // A copy is walked because a link's callbacks may attach or detach links.
    for (TDataLink *link : std::vector<TDataLink *>(FLinks)) {
        link->updateActive();
        link->updateEditing();
    }
    if (OnStateChange)
        OnStateChange(*this);
}

void TDataSource::dataEvent(TDataEvent event, TField *field, int distance) {
    // deUpdateState is handled even by a disabled or inactive source, since it is how the source
    // learns that state changed at all.
    if (event == deUpdateState) {
        updateState();
        return;
    }
    if (!FEnabled || FState == dsInactive)
        return;
    for (TDataLink *link : std::vector<TDataLink *>(FLinks))
        link->dataEvent(event, field, distance);
    switch (event) {
    case deFieldChange:
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        if (OnDataChange)
            OnDataChange(*this, event == deFieldChange ? field : nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData)
            OnUpdateData(*this);
        break;
    default:
        break;
    }
}

// ---- TDataLink ---------------------------------------------------------------------

TDataLink::~TDataLink() { leaveDataSource(); }

// Takes this link off its source's list; the dataset sizes its window again
// for the links that remain.
void TDataLink::leaveDataSource() {
    if (!FDataSource)
        return;
    TDataSource *old = FDataSource;
    std::erase(old->FLinks, this);
    FDataSource = nullptr;
    // A source with no dataset has no window to size again.
    if (old->FDataSet)
        old->FDataSet->updateBufferCount();
}

TDataSet *TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

void TDataLink::SetDataSource(TDataSource *source) {
    if (source == FDataSource)
        return;
    leaveDataSource();
    FDataSource = source;
    if (source) {
        source->FLinks.push_back(this);
        if (source->FDataSet)
            source->FDataSet->updateBufferCount();
    }
    updateActive();
    updateEditing();
}

void TDataLink::SetReadOnly(bool value) {
    if (value == FReadOnly)
        return;
    FReadOnly = value;
    updateEditing();
}

void TDataLink::SetBufferCount(int count) {
    // Counts below 1 become 1; the dataset resizes its window before updateRange clamps the view
    // to it.
    count = std::max(count, 1);
    if (count == FBufferCount)
        return;
    FBufferCount = count;
    if (TDataSet *dataSet = DataSet())
        dataSet->updateBufferCount();
    if (FActive)
        updateRange();
}

int TDataLink::RecordCount() const {
    const TDataSet *dataSet = DataSet();
    if (!FActive || !dataSet)
        return 0;
    // With 10 rows in the window, FFirstRecord 3 and BufferCount 5, the view holds min(7, 5) = 5
    // rows; with FFirstRecord 8 it holds 2.
    return std::clamp(dataSet->FRecordCount - FFirstRecord, 0, FBufferCount);
}

int TDataLink::ActiveRecord() const {
    const TDataSet *dataSet = DataSet();
    if (!FActive || !dataSet)
        return 0;
    return dataSet->FActiveRecord - FFirstRecord;
}

void TDataLink::SetActiveRecord(int index) {
    if (TDataSet *dataSet = DataSet(); FActive && dataSet)
        dataSet->setActiveRecordIndex(FFirstRecord + index);
}

bool TDataLink::Edit() {
    if (!FReadOnly && FDataSource)
        FDataSource->Edit();
    // The answer is whether the dataset is in an editing state afterwards, so a read-only link or
    // AutoEdit off gives false from browse.
    return FEditing;
}

void TDataLink::UpdateRecord() {
    // While the control writes its input, deFieldChange and deRecordChange do not call
    // RecordChanged back into it; the flag is cleared on failure too.
    FUpdating = true;
    try {
        UpdateData();
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

void TDataLink::updateActive() {
    const bool active = FDataSource && FDataSource->State() != dsInactive;
    if (active == FActive)
        return;
    FActive = active;
    // Any change of activity puts the view back at the window's first row.
    FFirstRecord = 0;
    if (active)
        updateRange();
    ActiveChanged();
}

void TDataLink::updateEditing() {
    bool editing = false;
    if (FActive && !FReadOnly) {
        const TDataSetState state = FDataSource->State();
        // dsSetKey counts as editing as well, but only for an active link that is not read-only.
        editing = state == dsEdit || state == dsInsert || state == dsSetKey;
    }
    if (editing == FEditing)
        return;
    FEditing = editing;
    EditingChanged();
}

int TDataLink::updateRange() {
    const TDataSet *dataSet = DataSet();
    if (!dataSet || !FActive) {
        FFirstRecord = 0;
        return 0;
    }
    const int old = FFirstRecord;
    const int active = dataSet->FActiveRecord;
    // The view shows the active record, and as many rows as the window has.
    FFirstRecord = std::min(FFirstRecord, dataSet->FRecordCount - FBufferCount);
    FFirstRecord = std::min(FFirstRecord, active);
    FFirstRecord = std::max(FFirstRecord, active - FBufferCount + 1);
    FFirstRecord = std::max(FFirstRecord, 0);
    return FFirstRecord - old;
}

void TDataLink::dataEvent(TDataEvent event, TField *field, int distance) {
    switch (event) {
    case deFieldChange:
        if (!FUpdating)
            RecordChanged(field);
        break;
    case deRecordChange:
        if (!FUpdating)
            RecordChanged(nullptr);
        break;
    case deDataSetChange:
        // The view shifts by the distance the rows moved before updateRange clamps it around the
        // active record.
        FFirstRecord += distance;
        updateRange();
        DataSetChanged();
        break;
    case deDataSetScroll:
        // The rows moved by distance in the window: follow them, then keep
        // the active record in view.
        FFirstRecord += distance;
        // DataSetScrolled receives only the clamp's own shift, not the distance added just before
        // it.
        DataSetScrolled(updateRange());
        break;
    case deLayoutChange:
        updateRange();
        LayoutChanged();
        break;
    case deUpdateRecord:
        // Goes through UpdateRecord so that FUpdating shields the control from its own field
        // changes.
        UpdateRecord();
        break;
    case deCheckBrowseMode:
        CheckBrowseMode();
        break;
    case deFocusControl:
        FocusControl(field);
        break;
    case deUpdateState:
        break;
    }
}

// ---- TFieldDataLink ----------------------------------------------------------------

void TFieldDataLink::SetFieldName(std::string name) {
    if (name == FFieldName)
        return;
    FFieldName = std::move(name);
    updateField();
}

void TFieldDataLink::updateField() {
    TField *field = nullptr;
    // FindField gives nullptr for an unknown name instead of raising, and FModified is cleared, so
    // pending input is dropped whenever the field is looked up again.
    if (Active() && !FFieldName.empty())
        field = DataSet()->FindField(FFieldName);
    FField = field;
    FModified = false;
    if (OnDataChange)
        OnDataChange(*this);
}

bool TFieldDataLink::CanModify() const { return !ReadOnly() && FField && FField->CanModify(); }

bool TFieldDataLink::Edit() {
    if (!CanModify())
        return false;
    return TDataLink::Edit();
}

void TFieldDataLink::Reset() {
    FModified = false;
    if (OnDataChange)
        OnDataChange(*this);
}

void TFieldDataLink::ActiveChanged() {
    updateField();
    if (OnActiveChange)
        OnActiveChange(*this);
}

void TFieldDataLink::EditingChanged() {
    if (OnEditingChange)
        OnEditingChange(*this);
}

void TFieldDataLink::RecordChanged(TField *field) {
    // A change to another field is ignored; nullptr means the whole record changed and always
    // refreshes.
    if (field && field != FField)
        return;
    FModified = false;
    if (OnDataChange)
        OnDataChange(*this);
}

void TFieldDataLink::LayoutChanged() { updateField(); }

void TFieldDataLink::UpdateData() {
    if (!FModified)
        return;
    if (FField && OnUpdateData)
        OnUpdateData(*this);
    // FModified is cleared even when there is no field or handler, so the pending input is dropped
    // then.
    FModified = false;
}

void TFieldDataLink::FocusControl(TField *field) {
    // Only the control whose field is named takes the focus.
    if (field && field == FField && OnFocus)
        OnFocus(*this);
}
