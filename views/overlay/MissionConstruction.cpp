// Routes and alerts built on the map from the waypoints the user clicks, and
// the changes made there to existing ones.
#include "views/overlay/MissionDataRenderer.h"

int MissionDataRenderer::StartRoute() { return 0; }
int MissionDataRenderer::AddRouteLeg(HDC) { return 0; }
void MissionDataRenderer::FinishRoute() {}
void MissionDataRenderer::AppendRoute() {}
void MissionDataRenderer::InsertLeg(int, int) {}
void MissionDataRenderer::CompleteLegInsert(unsigned) {}
void MissionDataRenderer::RemoveLeg() {}
void MissionDataRenderer::ReverseRoute() {}
int MissionDataRenderer::StartAlert() { return 0; }
int MissionDataRenderer::CreateCircleAlert() { return 0; }
int MissionDataRenderer::StartLineAlert() { return 0; }
int MissionDataRenderer::StartRectangleAlert() { return 0; }
int MissionDataRenderer::StartAreaAlert() { return 0; }
int MissionDataRenderer::AddAreaAlertPoint() { return 0; }
void MissionDataRenderer::FinishLineAlert() {}
void MissionDataRenderer::FinishRectangleAlert() {}
void MissionDataRenderer::FinishAreaAlert() {}
void MissionDataRenderer::InsertAlertWaypoint(int, int) {}
void MissionDataRenderer::CompleteAlertWaypointInsert(unsigned) {}
void MissionDataRenderer::RemoveAlertWaypoint() {}
void MissionDataRenderer::DiscardPendingAlert() {}
void MissionDataRenderer::OpenNewRouteProperties() {}
void MissionDataRenderer::OpenNewAlertProperties(int, Alert*) {}

void MissionDataRenderer::FinishCreation()
{
    DeleteObjectsUnderCreation();
    m_CreationState = CreationNone;
}

void MissionDataRenderer::CancelCreation()
{
    DeleteObjectsUnderCreation();
    m_CreationState = CreationNone;
}
